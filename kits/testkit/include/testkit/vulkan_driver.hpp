#pragma once
// Keeps the software Vulkan driver mapped until the process ends. The Vulkan loader unmaps it with
// the last instance, and LeakSanitizer then cannot name the driver's own allocations (made while
// compiling shaders) to match them against scripts/sanitizers/lsan.supp. Call it once a GPU device
// exists.

#include <dlfcn.h>

namespace testkit {

inline void keep_vulkan_driver_loaded() {
  (void)::dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace testkit
