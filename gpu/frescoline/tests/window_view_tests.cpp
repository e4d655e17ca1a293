/*
 * Runs an engine against a real window under panewright's application main and checks that it
 * renders into that window's surface. The closure creates the default window, wraps its surface in
 * a view, creates the engine, and records the camera size, the GPU side and whether the GPU
 * surface reports a format. Results go into captured locals and are asserted only after main
 * returns.
 */
#include "frescoline/window_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "device/gpu_surface.hpp"
#include "frame/port_internal.hpp"
#include "frescoline/engine.hpp"
#include "futures/block_on.hpp"
#include "panewright/application.hpp"
#include "panewright/window.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/debug_format.hpp"

namespace {

using frescoline::Engine;
using frescoline::View;

// On a display: the default window's surface becomes the engine's GPU surface, made on the first
// thread while the program's thread waits for the engine.
TEST(WindowViewTest, AnEngineRendersIntoTheDefaultWindow) {
  std::string failure;
  std::optional<frescoline::ViewSize> view_size;
  View::GpuSide gpu_side = View::GpuSide::NotProvided;
  bool surface_has_a_format = false;
  panewright::application::main([&] {
    {
      panewright::Window window = futures::block_on(panewright::Window::create_default());
      auto surface = std::make_shared<panewright::Surface>(futures::block_on(window.surface()));
      // On failure, the error's debug form goes into failure, which the first assertion prints.
      auto made = futures::block_on(Engine::create(frescoline::view_for_surface(surface), {200.0f, 175.0f, 550.0f}));
      if (!made) {
        failure = platform::debug_string(made.error());
      } else {
        Engine engine = std::move(made).value();
        auto port = engine.main_port_mut();
        frescoline::CameraMatrix camera = port->camera()->copy_matrix();
        view_size = frescoline::ViewSize{camera.width, camera.height, 1.0};
        gpu_side = port->internal()->view.gpu_side();
        const frescoline::SurfaceCell* gpu_surface = port->internal()->view.gpu_surface();
        if (gpu_surface) {
          auto format = futures::block_on(frescoline::surface_first_format(engine.bound_device().adapter(), *gpu_surface));
          // A format equal to a default-constructed TextureFormat counts as no format found.
          surface_has_a_format = format != frescoline::imp::TextureFormat{};
        }
      }
    }
    // Called after the inner block has dropped the engine, surface and window, so main can return.
    PanewrightHost_StopMainThread();
  });
  ASSERT_EQ(failure, "");
  ASSERT_TRUE(view_size.has_value());
  EXPECT_EQ(view_size->width, 640);
  EXPECT_EQ(view_size->height, 480);
  EXPECT_EQ(gpu_side, View::GpuSide::WithSurface);
  EXPECT_TRUE(surface_has_a_format);
}

}  // namespace
