#pragma once
// The hovercraft: the selectable objects, the main camera (through the port's reporter) and the
// pointer, everything the hit test needs. The start-up creates it, lets each selectable object
// register, then moves it into the input task.
//
// Lock order: the shared hover state's mutex first; inside it either the camera's mutex or one
// target's own mutex, never both at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "frescoline/port.hpp"
#include "missing_key/hover_target.hpp"
#include "missing_key/pointer_source.hpp"
#include "platform/poison_mutex.hpp"

namespace missing_key {

inline constexpr const char* kHoverLockPoisoned = "called `Result::unwrap()` on an `Err` value";

// A target and one of its world-target ids.
struct TargetHit {
  uint64_t target_index = 0;
  uint16_t target_id = 0;
  friend bool operator==(const TargetHit&, const TargetHit&) = default;
};

// Shared between the operator and whoever registered targets; guarded by `mutex`.
struct HoverState {
  explicit HoverState(frescoline::PortReporter reporter) : reporter(std::move(reporter)) {}

  platform::PoisonMutex mutex;
  std::vector<std::shared_ptr<HoverTarget>> targets;  // in registration order; never removed
  frescoline::PortReporter reporter;                   // the main camera is reporter.camera
};

// Writes one line of the task's plain diagnostics (the newline is added by the writer).
using LineWriter = std::function<void(std::string_view line)>;
// Standard output; a failed write is a fatal stop.
void write_stdout_line(std::string_view line);

struct MousePosition {
  uint16_t x = 0;
  uint16_t y = 0;
  friend bool operator==(const MousePosition&, const MousePosition&) = default;
};

class Operator {
 public:
  // With the shell's coalesced mouse (fatal before the shell's main thread has started).
  static Operator create(frescoline::PortReporter reporter);
  // With any pointer and line writer (tests).
  static Operator with_pointer(frescoline::PortReporter reporter, std::unique_ptr<PointerSource> pointer,
                               LineWriter writer = write_stdout_line);

  // Appends a target to the shared list.
  void add_target(std::shared_ptr<HoverTarget> target);

  std::optional<TargetHit> last_hit;
  std::optional<TargetHit> pressed;  // the press in progress
  std::shared_ptr<HoverState> shared;
  std::unique_ptr<PointerSource> mouse;
  MousePosition mouse_position;  // read at the end of the previous tick
  LineWriter print;
};

}  // namespace missing_key
