#pragma once
// The key flags the host's monitor writes and the Keyboard reads; every access is one relaxed atomic.

#include <array>
#include <atomic>

#include "panewright/keyboard_key.hpp"

namespace panewright {

struct KeyboardShared {
  std::array<std::atomic<bool>, kKeyboardKeyCount> key_states{};
  std::atomic<void*> last_window{nullptr};
};

}  // namespace panewright
