# brightmoor_tests(<library> SOURCES <files...> [LABELS <extra labels...>] [LIBRARIES <libs...>])
#
# One test program per library. Every test in it carries the library's name as a CTest label, so
# `ctest -L <library>` runs one library's tests. Tests labelled gpu or display share one resource lock
# and therefore run one at a time.
function(brightmoor_tests library)
  cmake_parse_arguments(ARG "" "" "SOURCES;LABELS;LIBRARIES" ${ARGN})
  set(target ${library}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${library} ${ARG_LIBRARIES} testkit GTest::gtest GTest::gmock)
  set(properties LABELS "${library};${ARG_LABELS}")
  if("gpu" IN_LIST ARG_LABELS OR "display" IN_LIST ARG_LABELS)
    list(APPEND properties RESOURCE_LOCK gpu_display)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# brightmoor_benchmark(<library> <name> <files...>): a Google Benchmark program under <library>/bench.
function(brightmoor_benchmark library name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${library} benchmark::benchmark)
endfunction()
