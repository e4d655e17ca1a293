#pragma once
// The middleware's view of a window-shell surface.

#include <memory>

#include "frescoline/view.hpp"
#include "panewright/surface.hpp"

namespace frescoline {

// A view that renders into the window of `surface`; it holds the surface. The GPU surface is made
// later, by the engine, from the surface's native handles. Handles of a windowing system the GPU
// layer cannot use (neither X11 nor Wayland) are a fatal stop.
View view_for_surface(std::shared_ptr<panewright::Surface> surface);

}  // namespace frescoline
