/*
 * Both wait_any_one overloads funnel into one library wait on a single future, differing only in
 * the nanosecond timeout they pass.
 */
#include "imp/wait_any.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline::imp {
namespace {

WaitStatus wait_any_one_ns(Instance instance, Future future, uint64_t timeout_ns) {
  FutureWaitInfo wait{future, 0};
  return webgpu().instance_wait_any(instance, 1, &wait, timeout_ns);
}

}  // namespace

WaitStatus wait_any_one(Instance instance, Future future, platform::Duration timeout) {
  // The count goes through as nanoseconds; a negative count is clamped first, so -5 becomes 0
  // instead of wrapping to 2^64 - 5.
  return wait_any_one_ns(instance, future, static_cast<uint64_t>(std::max<int64_t>(timeout.count(), 0)));
}

WaitStatus wait_any_one(Instance instance, Future future) { return wait_any_one_ns(instance, future, UINT64_MAX); }

void fatal_failed_wait(std::string_view waiting_for, WaitStatus status) {
  platform::fatal("waiting for " + std::string(waiting_for) + " failed (wait status " +
                  std::to_string(static_cast<uint32_t>(status)) + ")");
}

}  // namespace frescoline::imp
