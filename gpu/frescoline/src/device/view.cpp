/*
 * A view either wraps a window surface or stands for a fixed offscreen size. Giving it the entry
 * point creates its GPU surface on the main thread when it has a window, and records which of the
 * two it is. Its size comes either from the window, converted from points, or from the stored
 * offscreen size.
 */
#include "frescoline/view.hpp"

#include <algorithm>

#include "device/gpu_surface.hpp"
#include "frescoline/gpu_tasks.hpp"
#include "platform/saturating_cast.hpp"

namespace frescoline {
namespace {

uint16_t side_in_points(double points) {
  // Saturates to 32 bits, then clamps to 16 bits: a side of 70000 points becomes 65535.
  return static_cast<uint16_t>(std::min<uint32_t>(platform::saturating_cast<uint32_t>(points), 0xFFFF));
}

futures::Async<ViewSize> sized(futures::BoxFuture<SurfacePointSize> measuring) {
  SurfacePointSize points = co_await measuring;
  co_return view_size_from_points(points);
}

futures::Async<ViewSize> fixed_size(ViewSize size) { co_return size; }

}  // namespace

ViewSize view_size_from_points(const SurfacePointSize& points) {
  return ViewSize{side_in_points(points.width), side_in_points(points.height), points.scale};
}

View View::from_surface(std::shared_ptr<ShellSurface> surface) { return View(std::move(surface)); }

View View::offscreen(ViewSize size) {
  View view(nullptr);
  view.offscreen_size_ = size;
  return view;
}

futures::Async<platform::Result<futures::Unit, Error>> View::provide_entry_point(EntryPoint entry_point) {
  std::shared_ptr<ShellSurface> holder = surface_;
  // Without a window surface nothing is created, and the step succeeds.
  if (!holder) {
    gpu_side_ = GpuSide::WithoutSurface;
    co_return futures::Unit{};
  }
  auto creating = run_gpu_closure_on_main_thread(
      [instance = entry_point.instance(), holder = std::move(holder)]() mutable {
        return create_surface_on_main_thread(instance, std::move(holder));
      });
  platform::Result<SurfaceCell, CreateSurfaceError> created = co_await creating;
  // A refused surface becomes the view's error, as a create_surface backend error.
  if (!created) co_return platform::Err(Error{BackendError::create_surface(std::move(created).error())});
  gpu_surface_ = std::move(created).value();
  gpu_side_ = GpuSide::WithSurface;
  co_return futures::Unit{};
}

futures::Async<ViewSize> View::size() const {
  if (!surface_) return fixed_size(offscreen_size_);
  return sized(surface_->size());
}

}  // namespace frescoline
