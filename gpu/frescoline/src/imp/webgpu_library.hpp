#pragma once
// The GPU library, opened once per process with dlopen and never closed. Its location comes from the
// build (where scripts/setup.sh unpacks it); the environment variable BRIGHTMOOR_WEBGPU_LIBRARY
// overrides it. A library that cannot be opened, or that lacks one of our functions, is a fatal stop
// that says so and names the set-up command.

#include <string>

#include "imp/webgpu_abi.hpp"

namespace frescoline::imp {

inline constexpr const char* kWebGpuLibraryVariable = "BRIGHTMOOR_WEBGPU_LIBRARY";

// The path that will be (or was) opened: the override when it is set and not empty, else the build's.
std::string webgpu_library_path();

// The library's function table, loaded on first use (thread-safe).
const WebGpu& webgpu();

}  // namespace frescoline::imp
