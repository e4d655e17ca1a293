#pragma once
// The installed keyboard and mouse monitors, as the contexts that events are reported with.

#include <vector>

namespace panewright_host {

// First thread only; in installation order. A context stays here until its monitor's removal runs,
// which also finishes it, so every context listed is still the shell's.
std::vector<void*>& keyboard_monitor_contexts();
std::vector<void*>& mouse_monitor_contexts();

}  // namespace panewright_host
