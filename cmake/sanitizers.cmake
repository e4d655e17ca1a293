if(BRIGHTMOOR_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(BRIGHTMOOR_SANITIZER STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT BRIGHTMOOR_SANITIZER STREQUAL "none")
  message(FATAL_ERROR "BRIGHTMOOR_SANITIZER must be none, thread or address, not '${BRIGHTMOOR_SANITIZER}'")
endif()

# The fuzz build: clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer. Every
# library gets the fuzzer's coverage instrumentation; only the fuzz targets link its main.
option(BRIGHTMOOR_FUZZ "Build the libFuzzer targets (clang 16 or newer)" OFF)
if(BRIGHTMOOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
    message(FATAL_ERROR "BRIGHTMOOR_FUZZ needs clang 16 or newer (-DCMAKE_CXX_COMPILER=clang++-16), not "
                        "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
  endif()
  if(NOT BRIGHTMOOR_SANITIZER STREQUAL "none")
    message(FATAL_ERROR "BRIGHTMOOR_FUZZ brings its own sanitizers; leave BRIGHTMOOR_SANITIZER at none")
  endif()
  # clang before 19 leaves sized deallocation off unless asked; the runtime uses it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
                      -fsized-deallocation)
  add_link_options(-fsanitize=address,undefined)
endif()
