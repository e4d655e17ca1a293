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

#include "raw_render_pass.hpp"
#include "ferrybell/continuation.hpp"
#include "frame/port_internal.hpp"
#include "frame/prepared_pass.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/engine.hpp"
#include "frescoline/frame_texture.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/view.hpp"
#include "futures/block_on.hpp"
#include "imp/library_text.hpp"
#include "imp/queue_work.hpp"
#include "imp/webgpu_library.hpp"
#include "noise/layered_noise.hpp"
#include "passes/road_vehicle_pass.hpp"
#include "passes/terrain_pass.hpp"
#include "passes/ui_pass.hpp"
#include "platform/fatal.hpp"
#include "taskloom/executor_slots.hpp"
#include "vandrel/load_png_texture.hpp"
#include "vandrel/vehicle_state.hpp"
#include "wideloom/executor.hpp"

namespace frescoline {
namespace {

using imp::Owned;

constexpr PixelSize kSize{640, 480};
constexpr int kWarmUpFrames = 3;

bool wait_for_submitted_work(const BoundDevice& device) {
  imp::Queue queue = device.queue().with_sync([](Owned<imp::Queue>& held) { return held.get(); });
  auto [sender, done] = ferrybell::continuation<imp::QueueWorkDoneStatus>();
  imp::on_submitted_work_done(queue, [sender = std::move(sender)](imp::QueueWorkDoneStatus status,
                                                                  std::string_view) mutable {
    std::move(sender).send(status);
  });
  device.poll_trigger().trigger();
  return futures::block_on(std::move(done)) == imp::QueueWorkDoneStatus::Success;
}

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
    const BoundDevice& device = world->engine.bound_device();
    const noise::LayeredNoise noise = noise::startup_noise();
    auto port = world->engine.main_port_mut();

    passes::TerrainPass terrain = futures::block_on(passes::create_terrain_pass(*port, noise));
    futures::block_on(port->add_fixed_pass(std::move(terrain.descriptor)));
    const auto quad = vandrel::vehicle_vertices(noise, 36.0f, 350.0f);
    passes::RoadVehicleInputs inputs{
        terrain.lights,
        futures::block_on(DynamicBuffer<passes::SelectedUniform>::create(
            device, 1, StorageType::Uniform, "selected", [](size_t) { return passes::SelectedUniform{}; })),
        futures::block_on(vandrel::load_png_texture("road.png")),
        futures::block_on(vandrel::load_png_texture("Selected.png")),
        futures::block_on(vandrel::load_png_texture("Unselected.png")),
        futures::block_on(DynamicBuffer<zided_uruv::WorldVertex>::create(
            device, 4, StorageType::Vertex, "vehicle geometry", [&](size_t i) { return quad[i]; })),
        passes::VehicleGrid{1, 1},
        noise,
        terrain.meters_per_block};
    futures::block_on(passes::create_road_vehicle_pass(std::move(inputs), *port));
    world->ui = futures::block_on(FrameTexture::create(device, "headline render pass", kSize.width, kSize.height,
                                                       TextureOptions{},
                                                       [](uint16_t, uint16_t) { return BGRA8UnormPixelSRGB{}; }));
    futures::block_on(port->add_fixed_pass(passes::ui_pass_descriptor(*world->ui)));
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

Owned<imp::Texture> target(const BoundDevice& device, imp::TextureFormat format) {
  imp::TextureDescriptor descriptor;
  descriptor.usage = imp::TextureUsage::RenderAttachment;
  descriptor.size = imp::Extent3D{kSize.width, kSize.height, 1};
  descriptor.format = format;
  return device.device().with_sync([&](Owned<imp::Device>& gpu) {
    return Owned<imp::Texture>(imp::webgpu().device_create_texture(gpu.get(), &descriptor));
  });
}

void record_raw_frame(const BoundDevice& device, const std::vector<PreparedPass>& passes) {
  const imp::WebGpu& api = imp::webgpu();
  Owned<imp::Texture> colour = target(device, imp::TextureFormat::Bgra8UnormSrgb);
  Owned<imp::TextureView> colour_view(api.texture_create_view(colour.get(), nullptr));
  Owned<imp::Texture> depth = target(device, kDepthFormat);
  Owned<imp::TextureView> depth_view(api.texture_create_view(depth.get(), nullptr));
  Owned<imp::CommandEncoder> encoder = device.device().with_sync([](Owned<imp::Device>& gpu) {
    return Owned<imp::CommandEncoder>(imp::webgpu().device_create_command_encoder(gpu.get(), nullptr));
  });

  const bench::RawRenderPass render_pass(colour_view.get(), depth_view.get());
  {
    Owned<imp::RenderPassEncoder> pass_encoder(api.command_encoder_begin_render_pass(encoder.get(), &render_pass.descriptor));
    imp::RenderPassEncoder recording = pass_encoder.get();
    for (const PreparedPass& pass : passes) {
      api.render_pass_push_debug_group(recording, imp::library_text(pass.descriptor.label));
      api.render_pass_set_pipeline(recording, borrowed_object(pass.pipeline));
      api.render_pass_set_bind_group(recording, 0, borrowed_object(pass.bind_group), 0, nullptr);
      for (const auto& [slot, cell] : pass.static_vertex_buffers) {
        imp::Buffer buffer = borrowed_object(cell);
        api.render_pass_set_vertex_buffer(recording, slot.pass_index, buffer, 0, api.buffer_get_size(buffer));
      }
      for (const auto& [slot, guard] : pass.dynamic_vertex_buffers) {
        imp::Buffer buffer = borrowed_object(guard->gpu().device_buffer());
        api.render_pass_set_vertex_buffer(recording, slot.pass_index, buffer, 0, api.buffer_get_size(buffer));
      }
      if (pass.index_buffer) {
        imp::Buffer buffer = borrowed_object(*pass.index_buffer);
        api.render_pass_set_index_buffer(recording, buffer, imp::IndexFormat::Uint16, 0, api.buffer_get_size(buffer));
        api.render_pass_draw_indexed(recording, pass.draw_count, 1, 0, 0, 0);
      } else {
        api.render_pass_draw(recording, pass.draw_count, 1, 0, 0);
      }
      api.render_pass_pop_debug_group(recording);
    }
    api.render_pass_end(recording);
  }
  Owned<imp::CommandBuffer> commands(api.command_encoder_finish(encoder.get(), nullptr));
  const imp::CommandBuffer submitted[] = {commands.get()};
  device.queue().with_sync([&](Owned<imp::Queue>& queue) { imp::submit(queue.get(), submitted, device.poll_trigger()); });
}

void BM_RawFrame(benchmark::State& state) {
  World& w = world();
  auto port = w.engine.main_port_mut();
  const BoundDevice& device = w.engine.bound_device();
  const std::vector<PreparedPass>& passes = port->internal()->prepared_passes;
  if (passes.size() != 4) platform::fatal("the port has not prepared its four passes");
  for (auto _ : state) {
    record_raw_frame(device, passes);
    if (!wait_for_submitted_work(device)) state.SkipWithError("frame failed");
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PortFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace frescoline

BENCHMARK_MAIN();
