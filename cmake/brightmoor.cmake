# brightmoor_tests(<library> SOURCES <files...> [LABELS <extra labels...>] [LIBRARIES <libs...>]
#                  [TARGET <program name, default <library>_tests>])
#
# A test program of a library (usually one; a second TARGET keeps the tests that need the GPU or a
# display apart, under the lock). Every test in it carries the library's name as a CTest label, so
# `ctest -L <library>` runs one library's tests. Tests labelled gpu or display share one resource lock
# and therefore run one at a time.
function(brightmoor_tests library)
  cmake_parse_arguments(ARG "" "TARGET" "SOURCES;LABELS;LIBRARIES" ${ARGN})
  set(target ${library}_tests)
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${library} ${ARG_LIBRARIES} testkit GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_LIST ${target}_TESTS)

  # Labels (a list) are set by a script of our own that CTest reads after the discovered tests:
  # gtest_discover_tests would flatten the list into separate properties.
  set(properties "LABELS [==[${library};${ARG_LABELS}]==]")
  if("gpu" IN_LIST ARG_LABELS OR "display" IN_LIST ARG_LABELS)
    string(APPEND properties " RESOURCE_LOCK gpu_display")
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
  file(WRITE "${script}" "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# brightmoor_benchmark(<library> <name> <files...>): a Google Benchmark program under <library>/bench.
function(brightmoor_benchmark library name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${library} benchkit benchmark::benchmark)
endfunction()
