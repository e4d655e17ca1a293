#pragma once
// Waiting on one future of the library on the calling thread. The instance runs the future's
// callback inside the wait when it completes.

#include <string_view>

#include "imp/webgpu_abi.hpp"
#include "platform/instant.hpp"

namespace frescoline::imp {

// Success when the future completed, TimedOut when the timeout passed first; anything else is the
// library's error. A negative timeout counts as zero.
WaitStatus wait_any_one(Instance instance, Future future, platform::Duration timeout);

// Waits as long as it takes.
WaitStatus wait_any_one(Instance instance, Future future);

// The fatal stop for a wait the library failed (neither success nor a timeout).
[[noreturn]] void fatal_failed_wait(std::string_view waiting_for, WaitStatus status);

}  // namespace frescoline::imp
