// The GPU middleware at work in a window: opens the shell's default window, makes the engine for its
// surface and adds one pass that draws an orange quad. The quad's position lives in a dynamic
// buffer that a second thread rewrites about sixty times a second, so it circles the window centre.
// The render loop is the program's own: render a frame, then wait until a binding of the port has
// changed. After FRAMES frames the demo stops the window shell and exits with status 0.
//
//   frescoline_port_demo FRAMES
//
// Every frame prints "frame N: W x H" (the pixels it rendered). With FL_DUMP_FRAMEBUFFER=1 the frames
// are also written as frame_N.tga and depth_N.tga in the working directory (those of the last frame
// only when the GPU finishes them before the engine goes at the end). The window can be resized
// while it runs: the next frame is rendered at the new size.

#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "frescoline/dirty.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/engine.hpp"
#include "frescoline/window_view.hpp"
#include "futures/block_on.hpp"
#include "panewright/application.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright/window.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/debug_format.hpp"
#include "platform/stderr.hpp"
#include "platform/thread.hpp"

namespace {

using frescoline::DynamicBuffer;
using Offset = std::array<float, 4>;  // x, y in clip space; a uniform is a whole vec4

constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr int kFramesPerTurn = 60;
constexpr int kMaxFrames = 1'000'000;

int exit_status = 1;

// A quad half a clip-space unit wide and high (two triangles), moved by the offset.
constexpr const char* kQuadVertex = R"(
struct Offset { xy: vec4<f32> };
@group(0) @binding(0) var<uniform> offset: Offset;
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4<f32> {
  var corners = array<vec2<f32>, 6>(vec2<f32>(-0.25, -0.25), vec2<f32>(0.25, -0.25), vec2<f32>(-0.25, 0.25),
                                    vec2<f32>(-0.25, 0.25), vec2<f32>(0.25, -0.25), vec2<f32>(0.25, 0.25));
  return vec4<f32>(corners[i] + offset.xy.xy, 0.5, 1.0);
}
)";

constexpr const char* kOrangeFragment = R"(
@fragment fn fs() -> @location(0) vec4<f32> { return vec4<f32>(1.0, 0.5, 0.0, 1.0); }
)";

// Where the quad is in frame `frame` (the first is 1): one turn around the centre every 60 frames.
Offset offset_in_frame(int frame) {
  const float angle = 6.2831853f * static_cast<float>(frame - 1) / kFramesPerTurn;
  return {0.5f * std::cos(angle), 0.5f * std::sin(angle), 0.0f, 0.0f};
}

frescoline::PassDescriptor quad_pass(const DynamicBuffer<Offset>& offset) {
  frescoline::PassDescriptor pass;
  pass.label = "moving quad";
  pass.vertex_shader = {kQuadVertex, "moving quad vertex"};
  pass.fragment_shader = {kOrangeFragment, "moving quad fragment"};
  pass.topology = 1;  // a triangle list
  pass.count = 2;     // two triangles
  pass.bind_style.bind_dynamic_buffer(frescoline::BindSlot{0}, frescoline::BindStage::Vertex, offset);
  return pass;
}

// Writes the quad's position for frames 2 to `frames`. Each write waits until the GPU has the
// previous one, so no position is skipped, and marks the buffer dirty, which wakes the render loop.
void move_quad(const DynamicBuffer<Offset>& offset, int frames) {
  for (int frame = 2; frame <= frames; ++frame) {
    std::this_thread::sleep_for(kFrameInterval);
    const Offset next = offset_in_frame(frame);
    auto writer = futures::block_on(offset.access_write());
    writer.write(std::as_bytes(std::span(next)), 0);
  }
}

// The Vulkan loader unmaps the software driver with the last instance; under LeakSanitizer the
// driver's allocations kept until exit could then no longer be matched to its suppression
// (scripts/sanitizers/lsan.supp). Does nothing when that driver is not loaded.
void keep_software_driver_mapped() { (void)::dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); }

int run_demo(int frames) {
  panewright::Window window = futures::block_on(panewright::Window::create_default());
  auto surface = std::make_shared<panewright::Surface>(futures::block_on(window.surface()));
  auto made = futures::block_on(frescoline::Engine::create(frescoline::view_for_surface(surface), {0, 0, 10}));
  if (!made) {
    platform::write_to_stderr("frescoline_port_demo: no engine: " + platform::debug_string(made.error()) + "\n");
    return 1;
  }
  frescoline::Engine engine = std::move(made).value();
  keep_software_driver_mapped();
  auto port = engine.main_port_mut();

  DynamicBuffer<Offset> offset = futures::block_on(DynamicBuffer<Offset>::create(
      port->bound_device(), 1, frescoline::StorageType::Uniform, "quad offset",
      [](size_t) { return offset_in_frame(1); }));
  futures::block_on(port->add_fixed_pass(quad_pass(offset)));

  auto mover = platform::spawn_thread("quad mover", [offset, frames] { move_quad(offset, frames); });
  if (!mover.is_ok()) {
    platform::write_to_stderr("frescoline_port_demo: no mover thread: " + mover.error().message + "\n");
    return 1;
  }
  for (int frame = 1; frame <= frames; ++frame) {
    if (frame > 1) futures::block_on(frescoline::DirtyReceiver::wait_for_dirty(port->dirty_senders()));
    futures::block_on(port->render_frame());
    const frescoline::PixelSize size = port->pixel_size().value();
    platform::write_to_stdout("frame " + std::to_string(port->frame_counter()) + ": " + std::to_string(size.width) + " x " +
                              std::to_string(size.height) + "\n");
  }
  std::move(mover).value().join();
  // The GPU gives the buffer back once it is done with the last frame: let it finish before the
  // engine goes.
  futures::block_on(offset.access_write());
  return 0;
}

std::optional<int> frame_count(std::string_view text) {
  if (text.empty() || text.size() > 7) return std::nullopt;
  int count = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    count = count * 10 + (digit - '0');
  }
  if (count < 1 || count > kMaxFrames) return std::nullopt;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<int> frames = argc == 2 ? frame_count(argv[1]) : std::nullopt;
  if (!frames) {
    platform::write_to_stderr("usage: frescoline_port_demo FRAMES (a whole number from 1 to 1000000)\n");
    return 2;
  }
  panewright::application::main([frames = *frames] {
    exit_status = run_demo(frames);
    panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
  });
  return exit_status;
}
