#include "frescoline/work_done.hpp"

#include "imp/poll_trigger.hpp"

namespace frescoline {

// A poll starts by registering for the work submitted so far and ends by running the callbacks that
// became due; polls run one after another, so the one asked for here comes after every earlier
// submit's own.
ferrybell::ContinuationFuture<futures::Unit> submitted_work_done(const BoundDevice& device) {
  return device.poll_trigger().trigger_and_wait();
}

}  // namespace frescoline
