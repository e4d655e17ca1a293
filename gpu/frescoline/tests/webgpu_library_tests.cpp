/*
 * Checks that webgpu() stops the program with a readable message when the library named by
 * kWebGpuLibraryVariable cannot be loaded, or loads but lacks wgpuCreateInstance. The variable is
 * set inside each death statement, so only the child process sees it.
 */
#include "imp/webgpu_library.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace frescoline::imp {
namespace {

TEST(WebGpuLibraryDeathTest, ALibraryThatCannotServeIsAClearFatalStop) {
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"/nonexistent/libwebgpu_wrapper.so",
       "cannot load the GPU library /nonexistent/libwebgpu_wrapper.so \\(.*\\); run ./scripts/setup.sh to install it"},
      {"libm.so.6",
       "the GPU library libm.so.6 has no function wgpuCreateInstance; run ./scripts/setup.sh to install it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_DEATH(
        {
          ::setenv(kWebGpuLibraryVariable, c.path, 1);
          webgpu();
        },
        c.message);
  }
}

}  // namespace
}  // namespace frescoline::imp
