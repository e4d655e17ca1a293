/*
 * Hands out task ids from a process-wide atomic counter that starts at 0, or from a counter the
 * caller supplies, and formats an id as TaskID(n).
 */
#include "taskloom/task_id.hpp"

#include <limits>
#include <string>

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace taskloom {

namespace {
std::atomic<uint64_t> next_task_id{0};
}

TaskID TaskID::next() { return next_from(next_task_id); }

TaskID TaskID::next_from(std::atomic<uint64_t>& counter) {
  uint64_t drawn = counter.fetch_add(1, std::memory_order_relaxed);
  // Drawing the largest value is fatal, so ids stop before the counter can wrap back to 0.
  if (drawn == std::numeric_limits<uint64_t>::max()) platform::fatal("TaskID overflow");
  return TaskID{drawn};
}

void TaskID::fmt(platform::DebugFormatter& f) const {
  f.write("TaskID(");
  f.write(std::to_string(value));
  f.write(")");
}

}  // namespace taskloom
