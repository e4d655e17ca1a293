#pragma once
// Mouse: polled pointer state. The host's mouse monitor writes the pointer's position, the buttons
// and the scroll totals on the first thread; any thread reads them when it wants. Positions are in
// points from the top-left corner of the window's drawable area.

#include <cstdint>
#include <memory>
#include <optional>

#include "panewright/host_handle.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/debug_format.hpp"

namespace panewright {

struct MouseLocation {
  double pos_x;   // from the left edge
  double pos_y;   // from the top edge, downwards
  double min_x;   // the left bound the host reports (0)
  double max_y;   // the drawable area's height
  void* window;   // the native window the position belongs to

  bool operator==(const MouseLocation&) const = default;
  void fmt(platform::DebugFormatter& f) const;
};

struct MouseShared;

class Mouse {
 public:
  // Button numbers 0 to 254 have a slot; 255 has none (it reads as up, and events for it are ignored).
  static constexpr size_t kButtonSlots = 255;

  // Any thread, after application::main (else fatal "Main thread must be started before creating
  // coalesced mouse").
  static Mouse coalesced();

  // The last position reported inside a window; none before the first.
  std::optional<MouseLocation> window_pos() const;
  bool button_state(uint8_t button) const;
  // The sums of every scroll delta reported.
  double scroll_delta_x() const;
  double scroll_delta_y() const;
  // The native window of the last event; null when it came without one.
  void* last_window() const;

 private:
  Mouse(std::shared_ptr<MouseShared> shared, PlatformCoalescedMouse* monitor);

  std::shared_ptr<MouseShared> shared_;
  // Freed first: the monitor's removal and the context's finish follow on the first thread.
  HostHandle<PlatformCoalescedMouse, &PlatformCoalescedMouseFree> monitor_;
};

}  // namespace panewright
