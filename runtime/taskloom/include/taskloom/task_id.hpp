#pragma once
// TaskID: the number of a task, drawn from one process-wide counter that starts at 0.

#include <atomic>
#include <compare>
#include <cstdint>

namespace platform {
class DebugFormatter;
}

namespace taskloom {

struct TaskID {
  uint64_t value = 0;

  // Draws the next number from the process-wide counter. Drawing the largest u64 is a fatal stop
  // ("TaskID overflow"): that value is never handed out, so the counter never wraps.
  static TaskID next();
  // The same rule over a counter of the caller's.
  static TaskID next_from(std::atomic<uint64_t>& counter);

  friend auto operator<=>(const TaskID&, const TaskID&) = default;
  // `TaskID(7)`
  void fmt(platform::DebugFormatter& f) const;
};

}  // namespace taskloom
