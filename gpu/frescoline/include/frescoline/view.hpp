#pragma once
// What a port renders into: a window's drawing surface, or nothing (offscreen). A new view has no GPU
// side yet; the engine gives it one (a GPU surface, made on the first thread, or none).

#include <memory>
#include <optional>

#include "frescoline/entry_point.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/middleware_error.hpp"
#include "frescoline/shell_surface.hpp"
#include "frescoline/view_size.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "platform/result.hpp"

namespace frescoline {

// Size of a view without a window surface.
inline constexpr ViewSize kOffscreenViewSize{800, 600, 1.0};

class View {
 public:
  enum class GpuSide { NotProvided, WithoutSurface, WithSurface };

  // `surface` may be null: the view then renders offscreen, kOffscreenViewSize large.
  static View from_surface(std::shared_ptr<ShellSurface> surface);
  // A view without a window that renders offscreen at `size`.
  static View offscreen(ViewSize size);

  View(View&&) noexcept = default;
  View& operator=(View&&) noexcept = default;

  // Gives the view its GPU side: with a window surface, a GPU surface made on the first thread. A
  // surface the library refuses leaves the view unprovided and is the error.
  futures::Async<platform::Result<futures::Unit, Error>> provide_entry_point(EntryPoint entry_point);

  // Points and scale of the window surface (each side truncated and clamped to 0..65535), or the
  // offscreen size without one.
  futures::Async<ViewSize> size() const;

  GpuSide gpu_side() const { return gpu_side_; }
  bool has_surface() const { return surface_ != nullptr; }
  // The GPU surface, once provided with one.
  const SurfaceCell* gpu_surface() const { return gpu_surface_ ? &*gpu_surface_ : nullptr; }

 private:
  explicit View(std::shared_ptr<ShellSurface> surface) : surface_(std::move(surface)) {}

  ViewSize offscreen_size_ = kOffscreenViewSize;
  GpuSide gpu_side_ = GpuSide::NotProvided;
  std::optional<SurfaceCell> gpu_surface_;
  std::shared_ptr<ShellSurface> surface_;
};

// A window surface's reported size as the view's: sides truncated toward zero (NaN and negatives give
// 0) and clamped to 65535; the scale unchanged.
ViewSize view_size_from_points(const SurfacePointSize& points);

}  // namespace frescoline
