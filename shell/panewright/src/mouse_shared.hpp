#pragma once
// The pointer state the host's monitor writes and the Mouse reads: the location under a lock, the
// rest as single relaxed atomics.

#include <array>
#include <atomic>
#include <optional>

#include "panewright/mouse.hpp"
#include "platform/poison_mutex.hpp"

namespace panewright {

struct MouseShared {
  static constexpr const char* kPoisoned = "called `Result::unwrap()` on an `Err` value";

  platform::PoisonMutex location_mutex;
  std::optional<MouseLocation> location;  // guarded by location_mutex
  std::atomic<double> scroll_delta_x{0.0};
  std::atomic<double> scroll_delta_y{0.0};
  std::atomic<void*> last_window{nullptr};
  std::array<std::atomic<bool>, Mouse::kButtonSlots> buttons{};
};

}  // namespace panewright
