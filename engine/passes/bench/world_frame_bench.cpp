// Frames of the program's four world passes (terrain, road, vehicle, UI quad) on an offscreen port of
// the window's 640 x 480, with the camera at the start-up's (200, 175, 550). Beside it, the baseline:
// the same draws recorded with the GPU library alone, on the same device, with the same pipelines
// and bind groups (the port's prepared passes, made once by the warm-up frames), and per frame what
// the port asks of the GPU: a colour target and a depth16unorm texture with their views, one command
// encoder, one render pass with the same clears, debug groups and draws, finish, submit. One frame is
// the frame and a wait until the GPU has done it (a work-done callback delivered by the device's
// polling thread), on either side.
//
// The difference is the middleware's frame path: the GPU tasks, the guards of the dynamic bindings
// (the vehicle's buffers, the UI texture, the camera), the frame statistics. Nothing is written
// between frames, so neither side uploads anything after the warm-up.
//
// Run from the repository's root (the vehicle's images are read from assets/), with 2>/dev/null
// >/dev/null (the set-up's lines and the static last-resort warning on every GPU task), and on a busy
// machine with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true, comparing medians.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/engine.hpp"
#include "frescoline/frame_texture.hpp"
#include "frescoline/view.hpp"
#include "futures/block_on.hpp"
#include "noise/layered_noise.hpp"
#include "passes/road_vehicle_pass.hpp"
#include "passes/terrain_pass.hpp"
#include "passes/ui_pass.hpp"
#include "platform/fatal.hpp"
#include "raw_port_frame.hpp"
#include "taskloom/executor_slots.hpp"
#include "vandrel/load_png_texture.hpp"
#include "vandrel/vehicle_state.hpp"
#include "wideloom/executor.hpp"

namespace passes {
namespace {

using frescoline::BGRA8UnormPixelSRGB;
using frescoline::DynamicBuffer;
using frescoline::Engine;
using frescoline::FrameTexture;
using frescoline::PixelSize;
using frescoline::StorageType;
using frescoline::TextureOptions;
using frescoline::View;
using frescoline::bench::record_raw_frame;
using frescoline::bench::wait_for_submitted_work;

constexpr PixelSize kSize{640, 480};
constexpr int kWarmUpFrames = 3;

// The engine with the four passes, as the program's set-up adds them, and the resources they bind.
struct World {
  Engine engine;
  std::optional<FrameTexture> ui;
};

World& world() {
  static World* made = [] {
    std::filesystem::current_path(BRIGHTMOOR_SOURCE_DIR);
    static wideloom::Executor pool = wideloom::Executor::create("default", 8);
    taskloom::set_thread_executor(pool.clone_box());
    ::unsetenv("FL_DUMP_FRAMEBUFFER");
    auto engine = futures::block_on(
        Engine::create(View::offscreen({kSize.width, kSize.height, 1.0}), {200.0f, 175.0f, 550.0f}));
    if (!engine) platform::fatal("no offscreen engine");
    auto* world = new World{std::move(engine).value(), std::nullopt};
    const frescoline::BoundDevice& device = world->engine.bound_device();
    const noise::LayeredNoise noise = noise::startup_noise();
    auto port = world->engine.main_port_mut();

    TerrainPass terrain = futures::block_on(create_terrain_pass(*port, noise));
    futures::block_on(port->add_fixed_pass(std::move(terrain.descriptor)));
    const auto quad = vandrel::vehicle_vertices(noise, 36.0f, 350.0f);
    RoadVehicleInputs inputs{
        terrain.lights,
        futures::block_on(DynamicBuffer<SelectedUniform>::create(
            device, 1, StorageType::Uniform, "selected", [](size_t) { return SelectedUniform{}; })),
        futures::block_on(vandrel::load_png_texture("road.png")),
        futures::block_on(vandrel::load_png_texture("Selected.png")),
        futures::block_on(vandrel::load_png_texture("Unselected.png")),
        futures::block_on(DynamicBuffer<zided_uruv::WorldVertex>::create(
            device, 4, StorageType::Vertex, "vehicle geometry", [&](size_t i) { return quad[i]; })),
        VehicleGrid{1, 1},
        noise,
        terrain.meters_per_block};
    futures::block_on(create_road_vehicle_pass(std::move(inputs), *port));
    world->ui = futures::block_on(FrameTexture::create(device, "headline render pass", kSize.width, kSize.height,
                                                       TextureOptions{},
                                                       [](uint16_t, uint16_t) { return BGRA8UnormPixelSRGB{}; }));
    futures::block_on(port->add_fixed_pass(ui_pass_descriptor(*world->ui)));
    for (int i = 0; i < kWarmUpFrames; ++i) {
      futures::block_on(port->render_frame());
      if (!wait_for_submitted_work(device)) platform::fatal("a warm-up frame failed");
    }
    return world;
  }();
  return *made;
}

void BM_PortFrame(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    futures::block_on(w.engine.main_port_mut()->render_frame());
    if (!wait_for_submitted_work(w.engine.bound_device())) state.SkipWithError("frame failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RawFrame(benchmark::State& state) {
  World& w = world();
  auto port = w.engine.main_port_mut();
  const frescoline::BoundDevice& device = w.engine.bound_device();
  if (frescoline::bench::prepared_pass_count(*port) != 4) platform::fatal("the port has not prepared its four passes");
  for (auto _ : state) {
    record_raw_frame(device, *port, kSize);
    if (!wait_for_submitted_work(device)) state.SkipWithError("frame failed");
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PortFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace passes

BENCHMARK_MAIN();
