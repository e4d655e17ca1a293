#pragma once
// napclock: sleeping without holding up a thread. One process-wide worker thread, "napclock",
// started by the first sleep, keeps the pending wake-ups in deadline order and resumes each sleeper
// through a one-shot continuation when its deadline has passed.

#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "platform/instant.hpp"

namespace napclock {

// Completes once `duration` has elapsed (measured from its first poll). A deadline past the end of
// the clock is a fatal stop.
futures::Async<futures::Unit> sleep(platform::Duration duration);

}  // namespace napclock
