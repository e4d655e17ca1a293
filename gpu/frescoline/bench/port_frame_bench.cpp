// The frame time of a port: one render_frame of the offscreen engine's main port, then a wait until
// the GPU has done the frame. Beside it, the baseline: the same frame recorded with the GPU library
// alone, its pipelines and bind groups made once before the loop, and per frame what the port asks
// of the GPU: a colour target and a depth16unorm texture of the view's size with their views, one
// command encoder, one render pass with the same clears, debug groups and draws, finish, submit.
//
// Both sides wait the same way: a work-done callback registered after the frame's submit, delivered
// by a device-polling thread (the engine's own, or one started for the baseline's device) and awaited
// on a continuation. Both sides wake their polling thread after the submit too, as every submit of
// the GPU layer does, so each frame makes two polls on either side. Cases: 64x64 and 800x600 pixels, with no pass and with four passes (a full-screen
// constant colour; a blended full-screen tint from a dynamic uniform buffer; an indexed triangle from
// a static vertex buffer placed by the camera, with depth; a constant colour on the right half).
// Nothing is written between frames, so after the warm-up frames no side uploads anything.
//
// Each side runs alone, with its device's worker threads warm from its own previous frame; frames of
// the two sides alternated in one loop come out slower in whichever side runs second. On a busy
// machine run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true and compare
// the medians.
//
// The "allocs" counter is the heap allocations of this program's own code (operator new) per frame.
//
// Dumps are off. The port's GPU tasks run in place (there is no main-thread executor here) and the
// static last-resort executor writes its warning on every spawn (run with 2>/dev/null); that write
// is part of the path measured.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../tests/test_engine.hpp"
#include "../tests/test_gpu.hpp"
#include "../tests/test_passes.hpp"
#include "benchkit/heap_allocations.hpp"
#include "raw_render_pass.hpp"
#include "submitted_work.hpp"
#include "ferrybell/continuation.hpp"
#include "frame/frame_dump.hpp"
#include "frame/prepared_pass.hpp"
#include "frescoline/camera.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/static_buffer.hpp"
#include "futures/block_on.hpp"
#include "imp/buffer_mapping.hpp"
#include "imp/device_poller.hpp"
#include "imp/library_text.hpp"
#include "imp/queue_work.hpp"

namespace frescoline {
namespace {

using bench::wait_for_submitted_work;
using imp::Owned;
using Colour = std::array<float, 4>;

constexpr std::array<float, 3> kCameraPosition = {0.0f, 0.0f, 10.0f};
constexpr Colour kTint = {0.0f, 1.0f, 0.0f, 0.5f};
constexpr BindSlot kUniformSlot{1};  // slot 0 is the vertex buffer's
constexpr uint64_t kCameraBytes = 64;
// Frames before the timing: the first builds the pipelines, the next ones upload the camera's matrix.
constexpr int kWarmUpFrames = 3;

struct FrameCase {
  uint16_t width;
  uint16_t height;
  int passes;  // 0 or 4
};

std::string case_name(const char* side, const FrameCase& frame) {
  return std::string(side) + "/" + std::to_string(frame.width) + "x" + std::to_string(frame.height) + "/passes:" +
         std::to_string(frame.passes);
}

// ---- Through the middleware ----

// The resources the four passes bind; they live as long as the port draws them.
struct PortPassResources {
  DynamicBuffer<Colour> tint;
  StaticBuffer vertices;
  StaticBuffer indices;
};

PortPassResources add_four_passes(Engine& engine) {
  const BoundDevice& gpu = engine.bound_device();
  PortPassResources resources{
      futures::block_on(
          DynamicBuffer<Colour>::create(gpu, 1, StorageType::Uniform, "tint", [](size_t) { return kTint; })),
      testing::camera_triangle_vertices(gpu),
      testing::camera_triangle_indices(gpu),
  };

  BindStyle tint_style;
  tint_style.bind_dynamic_buffer(kUniformSlot, BindStage::Fragment, resources.tint);
  PassDescriptor tint = testing::pass("tint", testing::kFullScreenVertex, testing::kTintFragment, tint_style);
  tint.blend = 1;

  PassDescriptor triangle = testing::camera_triangle_pass(resources.vertices, "0.0, 0.0, 1.0, 1.0");
  triangle.index_buffer = resources.indices;
  triangle.depth = 1;

  auto port = engine.main_port_mut();
  futures::block_on(port->add_fixed_pass(
      testing::pass("background", testing::kFullScreenVertex, testing::constant_fragment("1.0, 0.0, 0.0, 1.0"))));
  futures::block_on(port->add_fixed_pass(std::move(tint)));
  futures::block_on(port->add_fixed_pass(std::move(triangle)));
  futures::block_on(port->add_fixed_pass(
      testing::pass("right half", testing::kRightHalfVertex, testing::constant_fragment("1.0, 1.0, 1.0, 1.0"))));
  return resources;
}

Engine engine_without_dumps(const FrameCase& frame) {
  ::unsetenv(kDumpFramebufferVariable);  // the port reads it when it is made
  return testing::offscreen_engine(ViewSize{frame.width, frame.height, 1.0}, kCameraPosition);
}

// The offscreen engine's main port of the case's size and passes; one frame is render_frame and the wait.
class PortRig {
 public:
  explicit PortRig(const FrameCase& frame) : engine_(engine_without_dumps(frame)) {
    if (frame.passes == 4) resources_ = add_four_passes(engine_);
    queue_ = engine_.bound_device().queue().with_sync([](Owned<imp::Queue>& held) { return held.get(); });
  }

  bool frame() {
    futures::block_on(engine_.main_port_mut()->render_frame());
    return wait_for_submitted_work(queue_, engine_.bound_device().poll_trigger());
  }

  // After the warm-up: nothing left to upload, so every frame does the same work.
  bool settled() const { return !engine_.main_port_mut()->camera()->changed()->is_dirty(); }

 private:
  Engine engine_;
  std::optional<PortPassResources> resources_;
  imp::Queue queue_ = nullptr;
};

// ---- The same frames with the GPU library alone ----

Owned<imp::Buffer> buffer_with_bytes(const imp::testing::TestGpu& gpu, const char* label, imp::BufferUsage usage,
                                     std::span<const std::byte> bytes) {
  const uint64_t size = (bytes.size() + 3) / 4 * 4;  // whole words, like the middleware's static buffers
  imp::BufferDescriptor descriptor;
  descriptor.label = imp::library_text(label);
  descriptor.usage = usage;
  descriptor.size = size;
  descriptor.mapped_at_creation = 1;
  Owned<imp::Buffer> buffer(imp::webgpu().device_create_buffer(gpu.device.get(), &descriptor));
  std::span<std::byte> mapped = imp::mapped_bytes_for_write(buffer.get(), 0, size);
  std::memset(mapped.data(), 0, mapped.size());
  std::memcpy(mapped.data(), bytes.data(), bytes.size());
  imp::webgpu().buffer_unmap(buffer.get());
  return buffer;
}

Owned<imp::ShaderModule> shader_module(const imp::testing::TestGpu& gpu, const std::string& wgsl) {
  imp::ShaderSourceWgsl source;
  source.code = imp::library_text(wgsl);
  imp::ShaderModuleDescriptor descriptor;
  descriptor.next_in_chain = &source.chain;
  return Owned<imp::ShaderModule>(imp::webgpu().device_create_shader_module(gpu.device.get(), &descriptor));
}

// What a pass needs at most: one uniform buffer at binding 1, one vertex buffer of three floats.
struct RawPassDescription {
  const char* label;
  std::string vertex_wgsl;
  std::string fragment_wgsl;
  imp::PrimitiveTopology topology = imp::PrimitiveTopology::TriangleStrip;
  bool blend = false;
  imp::Buffer uniform = nullptr;
  imp::ShaderStage uniform_visibility = imp::ShaderStage::Fragment;
  imp::Buffer vertices = nullptr;
  imp::Buffer indices = nullptr;
};

struct RawPass {
  const char* label;
  Owned<imp::RenderPipeline> pipeline;
  Owned<imp::BindGroup> bind_group;
  imp::Buffer vertices;
  imp::Buffer indices;
};

// The pipeline and bind group as the port's prepared passes make them: explicit layout of group 0,
// back faces culled, the port's depth state on every pipeline (one pass has depth).
RawPass raw_pass(const imp::testing::TestGpu& gpu, const RawPassDescription& description) {
  const imp::WebGpu& api = imp::webgpu();
  std::vector<imp::BindGroupLayoutEntry> layout_entries;
  std::vector<imp::BindGroupEntry> group_entries;
  if (description.uniform != nullptr) {
    imp::BindGroupLayoutEntry layout;
    layout.binding = kUniformSlot.pass_index;
    layout.visibility = description.uniform_visibility;
    layout.buffer.type = imp::BufferBindingType::Uniform;
    layout.buffer.min_binding_size = api.buffer_get_size(description.uniform);
    layout_entries.push_back(layout);
    imp::BindGroupEntry entry;
    entry.binding = kUniformSlot.pass_index;
    entry.buffer = description.uniform;
    entry.size = layout.buffer.min_binding_size;
    group_entries.push_back(entry);
  }
  imp::BindGroupLayoutDescriptor group_layout_descriptor;
  group_layout_descriptor.entry_count = layout_entries.size();
  group_layout_descriptor.entries = layout_entries.data();
  Owned<imp::BindGroupLayout> group_layout(
      api.device_create_bind_group_layout(gpu.device.get(), &group_layout_descriptor));
  imp::BindGroupLayout group_layouts[] = {group_layout.get()};
  imp::PipelineLayoutDescriptor pipeline_layout_descriptor;
  pipeline_layout_descriptor.bind_group_layout_count = 1;
  pipeline_layout_descriptor.bind_group_layouts = group_layouts;
  Owned<imp::PipelineLayout> pipeline_layout(
      api.device_create_pipeline_layout(gpu.device.get(), &pipeline_layout_descriptor));

  Owned<imp::ShaderModule> vertex_module = shader_module(gpu, description.vertex_wgsl);
  Owned<imp::ShaderModule> fragment_module = shader_module(gpu, description.fragment_wgsl);
  std::array<imp::VertexAttribute, 3> attributes;
  for (uint32_t i = 0; i < attributes.size(); ++i) {
    attributes[i].format = imp::VertexFormat::Float32;
    attributes[i].offset = 4 * i;
    attributes[i].shader_location = i;
  }
  imp::VertexBufferLayout vertex_layout;
  vertex_layout.step_mode = imp::VertexStepMode::Vertex;
  vertex_layout.array_stride = 4 * attributes.size();
  vertex_layout.attribute_count = attributes.size();
  vertex_layout.attributes = attributes.data();

  imp::BlendState blend;
  blend.color = {imp::BlendOperation::Add, imp::BlendFactor::SrcAlpha, imp::BlendFactor::OneMinusSrcAlpha};
  blend.alpha = {imp::BlendOperation::Add, imp::BlendFactor::One, imp::BlendFactor::OneMinusSrcAlpha};
  imp::ColorTargetState colour;
  colour.format = imp::TextureFormat::Bgra8UnormSrgb;
  colour.blend = description.blend ? &blend : nullptr;
  colour.write_mask = imp::ColorWriteMask::All;
  imp::FragmentState fragment;
  fragment.module = fragment_module.get();
  fragment.target_count = 1;
  fragment.targets = &colour;
  imp::StencilFaceState stencil_face{imp::CompareFunction::Always, imp::StencilOperation::Keep,
                                     imp::StencilOperation::Keep, imp::StencilOperation::Keep};
  imp::DepthStencilState depth_stencil;
  depth_stencil.format = kDepthFormat;
  depth_stencil.depth_write_enabled = imp::OptionalBool::Yes;
  depth_stencil.depth_compare = imp::CompareFunction::LessEqual;
  depth_stencil.stencil_front = stencil_face;
  depth_stencil.stencil_back = stencil_face;
  depth_stencil.stencil_read_mask = 0;
  depth_stencil.stencil_write_mask = 0;

  imp::RenderPipelineDescriptor pipeline_descriptor;
  pipeline_descriptor.layout = pipeline_layout.get();
  pipeline_descriptor.vertex.module = vertex_module.get();
  pipeline_descriptor.vertex.buffer_count = description.vertices != nullptr ? 1 : 0;
  pipeline_descriptor.vertex.buffers = &vertex_layout;
  pipeline_descriptor.primitive.topology = description.topology;
  pipeline_descriptor.primitive.strip_index_format = imp::IndexFormat::Undefined;
  pipeline_descriptor.primitive.front_face = imp::FrontFace::Ccw;
  pipeline_descriptor.primitive.cull_mode = imp::CullMode::Back;
  pipeline_descriptor.depth_stencil = &depth_stencil;
  pipeline_descriptor.multisample.count = 1;
  pipeline_descriptor.multisample.mask = 0xFFFFFFFFu;
  pipeline_descriptor.fragment = &fragment;

  imp::BindGroupDescriptor group_descriptor;
  group_descriptor.layout = group_layout.get();
  group_descriptor.entry_count = group_entries.size();
  group_descriptor.entries = group_entries.data();
  return RawPass{description.label,
                 Owned<imp::RenderPipeline>(api.device_create_render_pipeline(gpu.device.get(), &pipeline_descriptor)),
                 Owned<imp::BindGroup>(api.device_create_bind_group(gpu.device.get(), &group_descriptor)),
                 description.vertices, description.indices};
}

// The four passes of add_four_passes, with the buffers they bind.
struct RawFourPasses {
  Owned<imp::Buffer> tint;
  Owned<imp::Buffer> camera;
  Owned<imp::Buffer> vertices;
  Owned<imp::Buffer> indices;
  std::vector<RawPass> passes;
};

RawFourPasses raw_four_passes(const imp::testing::TestGpu& gpu, const FrameCase& frame) {
  const imp::BufferUsage uniform = imp::BufferUsage::Uniform | imp::BufferUsage::CopyDst;
  const CameraMatrix matrix =
      Camera::create(ViewSize{frame.width, frame.height, 1.0}, kCameraPosition[0], kCameraPosition[1],
                     kCameraPosition[2])
          ->copy_matrix();
  static_assert(sizeof(matrix.matrix) == kCameraBytes);
  RawFourPasses raw{
      buffer_with_bytes(gpu, "tint", uniform, std::as_bytes(std::span(kTint))),
      buffer_with_bytes(gpu, "Camera", uniform, std::as_bytes(std::span(matrix.matrix))),
      buffer_with_bytes(gpu, "triangle", imp::BufferUsage::Vertex, std::as_bytes(std::span(testing::kCameraTriangleCorners))),
      buffer_with_bytes(gpu, "triangle indices", imp::BufferUsage::Index, std::as_bytes(std::span(testing::kCameraTriangleIndices))),
      {},
  };
  raw.passes.push_back(raw_pass(gpu, {.label = "background",
                                      .vertex_wgsl = testing::kFullScreenVertex,
                                      .fragment_wgsl = testing::constant_fragment("1.0, 0.0, 0.0, 1.0")}));
  raw.passes.push_back(raw_pass(gpu, {.label = "tint",
                                      .vertex_wgsl = testing::kFullScreenVertex,
                                      .fragment_wgsl = testing::kTintFragment,
                                      .blend = true,
                                      .uniform = raw.tint.get()}));
  raw.passes.push_back(raw_pass(gpu, {.label = "triangle",
                                      .vertex_wgsl = testing::kCameraVertex,
                                      .fragment_wgsl = testing::constant_fragment("0.0, 0.0, 1.0, 1.0"),
                                      .topology = imp::PrimitiveTopology::TriangleList,
                                      .uniform = raw.camera.get(),
                                      .uniform_visibility = imp::ShaderStage::Vertex,
                                      .vertices = raw.vertices.get(),
                                      .indices = raw.indices.get()}));
  raw.passes.push_back(raw_pass(gpu, {.label = "right half",
                                      .vertex_wgsl = testing::kRightHalfVertex,
                                      .fragment_wgsl = testing::constant_fragment("1.0, 1.0, 1.0, 1.0")}));
  return raw;
}

Owned<imp::Texture> frame_texture(const imp::testing::TestGpu& gpu, const FrameCase& frame, imp::TextureFormat format) {
  imp::TextureDescriptor descriptor;
  descriptor.usage = imp::TextureUsage::RenderAttachment;
  descriptor.size = imp::Extent3D{frame.width, frame.height, 1};
  descriptor.format = format;
  return Owned<imp::Texture>(imp::webgpu().device_create_texture(gpu.device.get(), &descriptor));
}

Owned<imp::TextureView> default_view(imp::Texture texture) {
  return Owned<imp::TextureView>(imp::webgpu().texture_create_view(texture, nullptr));
}

// One frame: new targets, one encoder, one render pass, finish, submit.
void record_and_submit_raw_frame(const imp::testing::TestGpu& gpu, const FrameCase& frame,
                                 const std::vector<RawPass>& passes, const imp::PollTrigger& trigger) {
  const imp::WebGpu& api = imp::webgpu();
  Owned<imp::Texture> colour_texture = frame_texture(gpu, frame, imp::TextureFormat::Bgra8UnormSrgb);
  Owned<imp::TextureView> colour_view = default_view(colour_texture.get());
  Owned<imp::Texture> depth_texture = frame_texture(gpu, frame, kDepthFormat);
  Owned<imp::TextureView> depth_view = default_view(depth_texture.get());
  Owned<imp::CommandEncoder> encoder(api.device_create_command_encoder(gpu.device.get(), nullptr));

  const bench::RawRenderPass render_pass(colour_view.get(), passes.empty() ? nullptr : depth_view.get());
  {
    Owned<imp::RenderPassEncoder> pass_encoder(api.command_encoder_begin_render_pass(encoder.get(), &render_pass.descriptor));
    imp::RenderPassEncoder recording = pass_encoder.get();
    for (const RawPass& pass : passes) {
      api.render_pass_push_debug_group(recording, imp::library_text(pass.label));
      api.render_pass_set_pipeline(recording, pass.pipeline.get());
      api.render_pass_set_bind_group(recording, 0, pass.bind_group.get(), 0, nullptr);
      if (pass.vertices != nullptr) {
        api.render_pass_set_vertex_buffer(recording, 0, pass.vertices, 0, api.buffer_get_size(pass.vertices));
      }
      if (pass.indices != nullptr) {
        api.render_pass_set_index_buffer(recording, pass.indices, imp::IndexFormat::Uint16, 0,
                                         api.buffer_get_size(pass.indices));
        api.render_pass_draw_indexed(recording, 3, 1, 0, 0, 0);
      } else {
        api.render_pass_draw(recording, 3, 1, 0, 0);
      }
      api.render_pass_pop_debug_group(recording);
    }
    api.render_pass_end(recording);
  }
  Owned<imp::CommandBuffer> commands(api.command_encoder_finish(encoder.get(), nullptr));
  const imp::CommandBuffer submitted[] = {commands.get()};
  imp::submit(gpu.queue.get(), submitted, trigger);
}

// The same frames on a device of their own, with a polling thread of their own.
class RawRig {
 public:
  explicit RawRig(const FrameCase& frame) : frame_(frame) {
    if (frame.passes == 4) four_ = raw_four_passes(gpu_, frame);
  }

  bool frame() {
    record_and_submit_raw_frame(gpu_, frame_, four_ ? four_->passes : no_passes_, trigger_);
    return wait_for_submitted_work(gpu_.queue.get(), trigger_);
  }

  bool settled() const { return true; }

 private:
  FrameCase frame_;
  imp::testing::TestGpu gpu_;
  imp::DevicePoller poller_{gpu_.instance, gpu_.device};
  imp::PollTrigger trigger_ = poller_.trigger();
  std::optional<RawFourPasses> four_;
  const std::vector<RawPass> no_passes_;
};

template <class Rig>
bool warm_up(benchmark::State& state, Rig& rig) {
  for (int i = 0; i < kWarmUpFrames; ++i) rig.frame();
  if (!rig.settled()) state.SkipWithError("the camera still waits for its upload");
  return rig.settled();
}

template <class Rig>
void BM_Frame(benchmark::State& state, FrameCase frame) {
  Rig rig(frame);
  if (!warm_up(state, rig)) return;
  const uint64_t before = benchkit::heap_allocations();
  for (auto _ : state) {
    if (!rig.frame()) state.SkipWithError("the frame's work failed");
  }
  benchkit::report_allocations_per_iteration(state, before);
}

}  // namespace
}  // namespace frescoline

int main(int argc, char** argv) {
  using frescoline::FrameCase;
  const FrameCase cases[] = {{64, 64, 0}, {64, 64, 4}, {800, 600, 0}, {800, 600, 4}};
  // Each middleware case runs right before its baseline, so the two share the machine's state.
  for (const FrameCase& frame : cases) {
    benchmark::RegisterBenchmark(frescoline::case_name("BM_PortFrame", frame).c_str(),
                                 frescoline::BM_Frame<frescoline::PortRig>, frame)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(frescoline::case_name("BM_RawFrame", frame).c_str(),
                                 frescoline::BM_Frame<frescoline::RawRig>, frame)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
