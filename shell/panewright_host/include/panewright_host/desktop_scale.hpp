#pragma once
// Host-internal: the desktop's scale on X11. SDL2 makes X11 windows in pixels and reports no backing
// scale for them, so the host takes the scale toolkits read from the X server's resources, the
// `Xft.dpi` resource over 96, and sizes its windows by it.

#include <string_view>

namespace panewright_host {

// The smallest and largest desktop scale a window takes. A low Xft.dpi is a font preference, not a
// reason to make windows smaller than their size in points; beyond 4, windows of ordinary sizes no
// longer fit on any screen.
inline constexpr double kMinDesktopScale = 1.0;
inline constexpr double kMaxDesktopScale = 4.0;

// The scale an X server's resource text (its RESOURCE_MANAGER property, as `xrdb -query` prints it:
// one "name:<blanks>value" per line) asks for: the value of `Xft.dpi` over 96, clamped to the range
// above. Without that resource, or when its value is not a plain finite number above 0: 1.
double scale_from_resources(std::string_view resources);

// First thread, with SDL's video up: the desktop scale for a new window. On X11, the X server's
// resources as they are now; elsewhere (Wayland, where SDL gives windows a backing scale of their
// own) 1.
double desktop_scale();

}  // namespace panewright_host
