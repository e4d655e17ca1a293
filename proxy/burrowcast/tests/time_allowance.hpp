#pragma once
// How long the tests that catch work growing faster than its input allow: far above what linear
// work takes, far below what quadratic work takes. The sanitizers slow every step several times, and
// a loaded machine running the whole suite at once (two cores, GPU tests beside) slows them further:
// the linear work takes 0.2 to 1.2 s there.

#include <chrono>

namespace burrowcast::test_support {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr auto kLinearWorkAllowance = std::chrono::seconds(60);
#else
inline constexpr auto kLinearWorkAllowance = std::chrono::seconds(5);
#endif

}  // namespace burrowcast::test_support
