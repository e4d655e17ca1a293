// The window's GPU surface made from Wayland handles, with the GPU library the set-up installs, which
// is built without Wayland support: it refuses the surface, and reading the surface's format must stop
// with the cause and the way around it, not with an index error. No compositor is needed: the library
// refuses the kind of surface before it looks at the handles.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "device/gpu_surface.hpp"
#include "futures/block_on.hpp"
#include "imp/device_setup.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline {
namespace {

futures::Async<SurfacePointSize> measured() { co_return SurfacePointSize{640.0, 480.0, 1.0}; }

// A window surface that hands out Wayland handles of no real connection: markers the library must
// never dereference.
class UnconnectedWaylandSurface final : public ShellSurface {
 public:
  NativeSurfaceHandles native_handles() const override {
    return {NativeSurfaceHandles::Kind::Wayland, &display_marker_, 0, &surface_marker_};
  }
  futures::BoxFuture<SurfacePointSize> size() const override { return futures::box_future(measured()); }

 private:
  mutable int display_marker_ = 0;
  mutable int surface_marker_ = 0;
};

TEST(GpuSurfaceDeathTest, AWaylandSurfaceTheLibraryRefusesStopsNamingTheCauseAndTheRemedy) {
  // Another library may support Wayland and would take the markers for a real connection.
  const char* other_library = std::getenv(imp::kWebGpuLibraryVariable);
  if (other_library != nullptr && *other_library != '\0') {
    GTEST_SKIP() << "needs the set-up's GPU library, which has no Wayland support; "
                 << imp::kWebGpuLibraryVariable << " names another";
  }
  EXPECT_DEATH(
      {
        InstanceCell instance = InstanceCell::create(imp::create_instance());
        auto adapter = instance.with_sync(
            [](imp::Owned<imp::Instance>& gpu) { return imp::request_vulkan_adapter(gpu.get()); });
        if (!adapter) platform::fatal(adapter.error().message);
        auto surface = create_surface_on_main_thread(instance, std::make_shared<UnconnectedWaylandSurface>());
        if (!surface) platform::fatal("no surface made: " + surface.error().inner);
        futures::block_on(surface_first_format(AdapterCell::create(std::move(adapter).value()), surface.value()));
      },
      "fatal stop on thread \"[^\"]*\": the GPU library .*libwebgpu_wrapper.so cannot draw into Wayland windows "
      "\\(it offers no texture format for the window's Wayland surface\\); run the program under XWayland, with "
      "DISPLAY set and without SDL_VIDEODRIVER=wayland, or set BRIGHTMOOR_WEBGPU_LIBRARY to a GPU library built "
      "with Wayland support");
}

}  // namespace
}  // namespace frescoline
