/*
 * Opens the GPU library once per process and fills a WebGpu function table from it. The path comes
 * from webgpu_library_path, load_webgpu opens it and resolves every function the
 * FRESCOLINE_WEBGPU_FUNCTIONS list names, and webgpu caches the table in a function-local static.
 */
#include "imp/webgpu_library.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/fatal.hpp"

#ifndef FRESCOLINE_WEBGPU_LIBRARY_PATH
#error "the build passes FRESCOLINE_WEBGPU_LIBRARY_PATH, the GPU library's location"
#endif

namespace frescoline::imp {
namespace {

constexpr const char* kSetUpAdvice = "run ./scripts/setup.sh to install it";

WebGpu load_webgpu() {
  std::string path = webgpu_library_path();
  // RTLD_NOW resolves the library's own references at open time, so a broken library fails here
  // rather than at a later call.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    platform::fatal("cannot load the GPU library " + path + " (" + (reason ? reason : "unknown reason") + "); " +
                    kSetUpAdvice);
  }
  // A null address counts as a missing function and stops the process.
  auto look_up = [&](const char* symbol) {
    ::dlerror();
    void* function = ::dlsym(library, symbol);
    if (function == nullptr) {
      platform::fatal("the GPU library " + path + " has no function " + symbol + "; " + kSetUpAdvice);
    }
    return function;
  };
  WebGpu api;
// The X-macro expands once per listed function, stringifying the symbol name and casting the
// address to the member's pointer type.
#define FRESCOLINE_WEBGPU_LOOK_UP(member, symbol, result, parameters) \
  api.member = reinterpret_cast<decltype(api.member)>(look_up(#symbol));
  FRESCOLINE_WEBGPU_FUNCTIONS(FRESCOLINE_WEBGPU_LOOK_UP)
#undef FRESCOLINE_WEBGPU_LOOK_UP
  return api;
}

}  // namespace

std::string webgpu_library_path() {
  const char* override_path = std::getenv(kWebGpuLibraryVariable);
  // An empty variable counts as unset.
  if (override_path != nullptr && *override_path != '\0') return override_path;
  return FRESCOLINE_WEBGPU_LIBRARY_PATH;
}

const WebGpu& webgpu() {
  // Never destroyed: objects of the library may be released during static destruction.
  static const WebGpu* api = new WebGpu(load_webgpu());
  return *api;
}

}  // namespace frescoline::imp
