# brightmoor_test_properties(<out> <library> [LABELS <extra labels...>] [LOCKS <resource locks...>]): the
# properties every test of a library carries, as the text of set_tests_properties arguments: the
# library's name and the extra labels, the resource lock that makes the tests labelled gpu or display
# run one at a time, and any further locks (a fixed TCP port, say).
function(brightmoor_test_properties out library)
  cmake_parse_arguments(ARG "" "" "LABELS;LOCKS" ${ARGN})
  set(properties "LABELS [==[${library};${ARG_LABELS}]==]")
  set(locks ${ARG_LOCKS})
  if("gpu" IN_LIST ARG_LABELS OR "display" IN_LIST ARG_LABELS)
    list(APPEND locks gpu_display)
  endif()
  if(locks)
    string(APPEND properties " RESOURCE_LOCK [==[${locks}]==]")
  endif()
  set(${out} "${properties}" PARENT_SCOPE)
endfunction()

# brightmoor_tests(<library> SOURCES <files...> [LABELS <extra labels...>] [LIBRARIES <libs...>]
#                  [TARGET <program name, default <library>_tests>] [LOCKS <resource locks...>]
#                  [NOT_WHOLE <why>])
#
# A test program of a library (usually one; a second TARGET keeps the tests that need the GPU or a
# display apart, under the lock). Every test in it carries the library's name as a CTest label, so
# `ctest -L <library>` runs one library's tests. Tests labelled gpu or display share one resource lock
# and therefore run one at a time.
#
# CTest runs every test in a process of its own; the test <program>_whole (label `whole` beside the
# others) runs the program once more with all its tests in one process, as a user who starts it runs
# it, so that a test that leans on a fresh process is caught (such a test asks for a process of its
# own, testkit/own_process.hpp). NOT_WHOLE leaves that run out, for the reason given.
function(brightmoor_tests library)
  cmake_parse_arguments(ARG "" "TARGET;NOT_WHOLE" "SOURCES;LABELS;LIBRARIES;LOCKS" ${ARGN})
  set(target ${library}_tests)
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${library} ${ARG_LIBRARIES} testkit GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_LIST ${target}_TESTS)

  # Labels (a list) are set by a script of our own that CTest reads after the discovered tests:
  # gtest_discover_tests would flatten the list into separate properties.
  brightmoor_test_properties(properties ${library} LABELS ${ARG_LABELS} LOCKS ${ARG_LOCKS})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
  file(WRITE "${script}" "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")

  if(NOT ARG_NOT_WHOLE)
    brightmoor_command_test(${library} NAME ${target}_whole COMMAND ${target} LABELS ${ARG_LABELS} whole
                            LOCKS ${ARG_LOCKS})
  endif()
endfunction()

# brightmoor_benchmark(<library> <name> <files...>): a Google Benchmark program under <library>/bench.
function(brightmoor_benchmark library name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${library} benchkit benchmark::benchmark)
endfunction()

# brightmoor_command_test(<library> NAME <name> COMMAND <command...> [LABELS <extra labels...>]
#                         [LOCKS <resource locks...>]): a test that runs a command (a script that
# drives a demo, say), labelled and locked like the library's other tests.
function(brightmoor_command_test library)
  cmake_parse_arguments(ARG "" "NAME" "COMMAND;LABELS;LOCKS" ${ARGN})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
  brightmoor_test_properties(properties ${library} LABELS ${ARG_LABELS} LOCKS ${ARG_LOCKS})
  cmake_language(EVAL CODE "set_tests_properties(${ARG_NAME} PROPERTIES ${properties})")
endfunction()

# brightmoor_world_maths(<targets...>): the world maths (noise, terrain, bake, road and vehicle) give
# the same bits on every x86-64 machine and at every optimisation level: no contraction of a x b + c
# into one fused operation and no fast-math. Applies to the libraries and to their tests, whose
# expected values are computed the same way.
function(brightmoor_world_maths)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
  endforeach()
endfunction()

# brightmoor_fuzz_target(<library> <name> SOURCES <files...> CORPUS <folder>): a libFuzzer target
# whose SOURCES define LLVMFuzzerTestOneInput. They always build into the test program
# <name>_corpus, which runs every file of the committed CORPUS folder through the entry as a test
# of its own (`ctest -L <library>` replays the corpus). With BRIGHTMOOR_FUZZ=ON (clang 16) the
# fuzzer <name> is built as well.
function(brightmoor_fuzz_target library name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES" ${ARGN})
  brightmoor_tests(${library} TARGET ${name}_corpus SOURCES ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/kits/testkit/fuzz/corpus_replay.cpp")
  target_compile_definitions(${name}_corpus PRIVATE BRIGHTMOOR_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS}"
                                                     BRIGHTMOOR_CORPUS_SUITE="${name}_corpus")
  if(BRIGHTMOOR_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${library})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # For scripts/fuzz.sh: where the fuzzer is and which corpus seeds it.
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz_targets/${name}"
         CONTENT "binary=$<TARGET_FILE:${name}>\nseeds=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS}\n")
  endif()
endfunction()
