/*
 * Builds a PreparedPass from a PassDescriptor, which is everything one pass needs to draw.
 * create_pipeline first makes a bind group layout from the descriptor's non-vertex bindings, plus
 * a pipeline layout, shader modules, vertex layouts, and blend and depth state.
 * PreparedPass::create then awaits the guards from acquire_port_guards and turns each non-vertex
 * binding into a bind group entry, taking that slot's guard and keeping the resources alive in
 * BindGroupReferences. Dynamic vertex buffers take their guards from the same acquired set, and
 * whatever is left is stored on the pass. port_render later moves those leftover guards into the
 * first frame's work-done handler.
 */
#include "frame/prepared_pass.hpp"

#include <variant>

#include "device/gpu_creation.hpp"
#include "frame/pass_configuration.hpp"
#include "frescoline/stable_address_vec.hpp"
#include "imp/library_text.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline {
namespace {

using imp::Owned;

// At most this many bindings of one group per pass: static buffers; dynamic buffers and the camera;
// frame textures; static textures; samplers.
constexpr size_t kBindingsPerGroup = 5;
// The initial capacity of the per-pipeline list of vertex attribute arrays.
constexpr size_t kVertexBufferLayouts = 5;
// Used both as the layout's minimum binding size and as the bound size for the camera binding, so
// the two always agree.
constexpr uint64_t kCameraBindingSize = 64;

imp::ShaderStage visibility_of(BindStage stage) {
  // Each stage other than Fragment is made visible to the vertex stage only.
  return stage == BindStage::Fragment ? imp::ShaderStage::Fragment : imp::ShaderStage::Vertex;
}

imp::BufferBindingType buffer_binding_type(StorageType type) {
  switch (type) {
    case StorageType::Uniform:
      return imp::BufferBindingType::Uniform;
    case StorageType::Storage:
      // Storage buffers are bound read-only. A type other than these two is a fatal stop.
      return imp::BufferBindingType::ReadOnlyStorage;
    default:
      platform::fatal_unreachable("");
  }
}

uint64_t buffer_size(const BufferCell& cell) {
  return cell.with_sync([](Owned<imp::Buffer>& buffer) { return imp::webgpu().buffer_get_size(buffer.get()); });
}

uint64_t nonzero(uint64_t size) {
  if (size == 0) platform::fatal_missing_value();
  return size;
}

// Vertex buffers go into the pipeline's vertex state, not into the bind group, so both the layout
// and the bind group skip them.
bool is_vertex_buffer(const BoundResource& resource) {
  return std::holds_alternative<BoundResource::VertexBuffer>(resource.kind) ||
         std::holds_alternative<BoundResource::DynamicVertexBuffer>(resource.kind);
}

// The binding number is the slot's pass_index, the same number bind_group_entry uses, so each
// layout entry lines up with its bind group entry.
imp::BindGroupLayoutEntry layout_entry(BindSlot slot, const BindEntry& entry) {
  imp::BindGroupLayoutEntry layout;
  layout.binding = slot.pass_index;
  layout.visibility = visibility_of(entry.stage);
  const BoundResource::Kind& kind = entry.resource.kind;
  if (const auto* buffer = std::get_if<BoundResource::StaticBuffer>(&kind)) {
    layout.buffer.type = buffer_binding_type(buffer->buffer.storage_type);
    // A static buffer's minimum binding size is its whole current size, matching the size
    // bind_group_entry binds.
    layout.buffer.min_binding_size = buffer_size(buffer->buffer.buffer);
  } else if (const auto* dynamic = std::get_if<BoundResource::DynamicBuffer>(&kind)) {
    layout.buffer.type = buffer_binding_type(dynamic->render_side->gpu_buffer().storage_type());
    // A dynamic buffer's layout uses its element_size, while the bind group entry binds byte_size;
    // a zero element_size is a fatal stop.
    layout.buffer.min_binding_size = nonzero(dynamic->element_size);
  } else if (std::holds_alternative<BoundResource::Camera>(kind)) {
    layout.buffer.type = imp::BufferBindingType::Uniform;
    layout.buffer.min_binding_size = kCameraBindingSize;
  } else if (std::holds_alternative<BoundResource::FrameTexture>(kind)) {
    layout.texture.sample_type = imp::TextureSampleType::UnfilterableFloat;
    layout.texture.view_dimension = imp::TextureViewDimension::D2;
  } else if (const auto* texture = std::get_if<BoundResource::StaticTexture>(&kind)) {
    // A static texture is declared filterable only when it is sampled with a sampler; frame
    // textures are always unfilterable.
    layout.texture.sample_type =
        texture->with_sampler ? imp::TextureSampleType::Float : imp::TextureSampleType::UnfilterableFloat;
    layout.texture.view_dimension = imp::TextureViewDimension::D2;
  } else if (std::holds_alternative<BoundResource::Sampler>(kind)) {
    layout.sampler.type = imp::SamplerBindingType::Filtering;
  }
  return layout;
}

Owned<imp::TextureView> default_view(const TextureCell& cell) {
  return cell.with_sync([](Owned<imp::Texture>& texture) {
    // A null descriptor gives the default view of the whole texture.
    return Owned<imp::TextureView>(imp::webgpu().texture_create_view(texture.get(), nullptr));
  });
}

template <class Guard>
std::shared_ptr<Guard> take_guard(AcquiredGuards::BySlot<Guard>& guards, BindSlot slot, const char* missing) {
  auto found = guards.find(slot);
  if (found == guards.end()) platform::fatal(missing);
  std::shared_ptr<Guard> guard = std::move(found->second);
  guards.erase(found);
  return guard;
}

// What the bind group entries refer to while the bind group is made. Elements never move, so the
// handles taken from them stay valid.
struct BindGroupReferences {
  StableAddressVec<GpuCellGuard<Owned<imp::Buffer>>> static_buffer_locks =
      StableAddressVec<GpuCellGuard<Owned<imp::Buffer>>>::with_capacity(kBindingsPerGroup);
  StableAddressVec<std::shared_ptr<BufferGpuGuard>> buffer_guards =
      StableAddressVec<std::shared_ptr<BufferGpuGuard>>::with_capacity(kBindingsPerGroup);
  StableAddressVec<std::shared_ptr<TextureGpuGuard>> texture_guards =
      StableAddressVec<std::shared_ptr<TextureGpuGuard>>::with_capacity(kBindingsPerGroup);
  StableAddressVec<Owned<imp::TextureView>> frame_texture_views =
      StableAddressVec<Owned<imp::TextureView>>::with_capacity(kBindingsPerGroup);
  StableAddressVec<Owned<imp::TextureView>> static_texture_views =
      StableAddressVec<Owned<imp::TextureView>>::with_capacity(kBindingsPerGroup);
  StableAddressVec<SamplerCell> samplers = StableAddressVec<SamplerCell>::with_capacity(kBindingsPerGroup);
};

imp::BindGroupEntry bind_group_entry(BindSlot slot, const BindEntry& entry, AcquiredGuards& acquired,
                                     const SamplerCell& sampler, BindGroupReferences& references) {
  imp::BindGroupEntry bound;
  bound.binding = slot.pass_index;
  bound.offset = 0;
  const BoundResource::Kind& kind = entry.resource.kind;
  if (const auto* buffer = std::get_if<BoundResource::StaticBuffer>(&kind)) {
    // The static buffer cell stays locked for as long as references lives, which lasts until after
    // the bind group is created.
    GpuCellGuard<Owned<imp::Buffer>>& locked = references.static_buffer_locks.push(buffer->buffer.buffer.lock());
    bound.buffer = locked->get();
    bound.size = nonzero(imp::webgpu().buffer_get_size(bound.buffer));
  } else if (const auto* dynamic = std::get_if<BoundResource::DynamicBuffer>(&kind)) {
    std::shared_ptr<BufferGpuGuard>& guard = references.buffer_guards.push(
        take_guard(acquired.buffer_guards, slot, "Dynamic buffer guard should be in acquired_guards"));
    bound.buffer = borrowed_object(guard->gpu().device_buffer());
    bound.size = nonzero(dynamic->byte_size);
  } else if (std::holds_alternative<BoundResource::Camera>(kind)) {
    if (!acquired.camera_guard) platform::fatal_missing_value();
    // Unlike the other guards, the camera guard is copied rather than taken, so acquired still
    // holds it and it ends up in the pass's acquired_guards.
    std::shared_ptr<BufferGpuGuard>& guard = references.buffer_guards.push(acquired.camera_guard);
    bound.buffer = borrowed_object(guard->gpu().device_buffer());
    bound.size = kCameraBindingSize;
  } else if (std::holds_alternative<BoundResource::FrameTexture>(kind)) {
    std::shared_ptr<TextureGpuGuard> guard =
        take_guard(acquired.texture_guards, slot, "Dynamic texture guard should be in acquired_guards");
    // The view is made from the guard's texture before the guard is moved into references, and
    // both are kept until the bind group exists.
    Owned<imp::TextureView>& view = references.frame_texture_views.push(default_view(guard->gpu().gpu_texture()));
    references.texture_guards.push(std::move(guard));
    bound.texture_view = view.get();
  } else if (const auto* texture = std::get_if<BoundResource::StaticTexture>(&kind)) {
    Owned<imp::TextureView>& view = references.static_texture_views.push(default_view(texture->texture->texture));
    bound.texture_view = view.get();
  } else if (std::holds_alternative<BoundResource::Sampler>(kind)) {
    // A copy of the sampler cell is kept in references, and the entry borrows its handle.
    bound.sampler = borrowed_object(references.samplers.push(sampler));
  }
  return bound;
}

// The vertex buffer layout of a vertex buffer binding: one Float32 per field, tightly packed.
std::vector<imp::VertexAttribute> vertex_attributes(const VertexLayout& layout) {
  std::vector<imp::VertexAttribute> attributes(layout.fields.size());
  for (size_t i = 0; i < attributes.size(); ++i) {
    attributes[i].format = imp::VertexFormat::Float32;
    // Fields are 4 bytes apart: three fields give offsets 0, 4 and 8 at shader locations 0, 1 and
    // 2.
    attributes[i].offset = 4 * i;
    attributes[i].shader_location = static_cast<uint32_t>(i);
  }
  return attributes;
}

const VertexLayout* vertex_layout_of(const BoundResource& resource) {
  if (const auto* vertices = std::get_if<BoundResource::VertexBuffer>(&resource.kind)) return &vertices->layout;
  if (const auto* vertices = std::get_if<BoundResource::DynamicVertexBuffer>(&resource.kind)) return &vertices->layout;
  return nullptr;
}

struct PipelineParts {
  Owned<imp::BindGroupLayout> bind_group_layout;
  Owned<imp::RenderPipeline> pipeline;
};

PipelineParts create_pipeline(const PassDescriptor& descriptor, const DeviceCell& device,
                              imp::TextureFormat target_format, bool depth) {
  const imp::WebGpu& api = imp::webgpu();
  const imp::StringView label = imp::library_text(descriptor.label);

  // Bindings are taken in bind_style.entries() order, the same order PreparedPass::create walks
  // when it builds the bind group entries.
  std::vector<imp::BindGroupLayoutEntry> layout_entries;
  for (const auto& [slot, entry] : descriptor.bind_style.entries()) {
    if (!is_vertex_buffer(entry.resource)) layout_entries.push_back(layout_entry(slot, entry));
  }
  imp::BindGroupLayoutDescriptor group_layout_descriptor;
  group_layout_descriptor.label = label;
  group_layout_descriptor.entry_count = layout_entries.size();
  group_layout_descriptor.entries = layout_entries.data();
  PipelineParts parts;
  parts.bind_group_layout = device.with_sync([&](Owned<imp::Device>& gpu) {
    return Owned<imp::BindGroupLayout>(api.device_create_bind_group_layout(gpu.get(), &group_layout_descriptor));
  });

  // The pipeline has one bind group, at index 0, which draw_pass binds.
  imp::BindGroupLayout group_layouts[] = {parts.bind_group_layout.get()};
  imp::PipelineLayoutDescriptor pipeline_layout_descriptor;
  pipeline_layout_descriptor.label = label;
  pipeline_layout_descriptor.bind_group_layout_count = 1;
  pipeline_layout_descriptor.bind_group_layouts = group_layouts;
  Owned<imp::PipelineLayout> pipeline_layout = device.with_sync([&](Owned<imp::Device>& gpu) {
    return Owned<imp::PipelineLayout>(api.device_create_pipeline_layout(gpu.get(), &pipeline_layout_descriptor));
  });

  Owned<imp::ShaderModule> vertex_module =
      create_shader_module(device, descriptor.vertex_shader.label, descriptor.vertex_shader.wgsl);

  // The pointer from attributes.data() is stored in buffer_layouts, so each attribute list needs a
  // stable address while later lists are pushed.
  auto attribute_lists = StableAddressVec<std::vector<imp::VertexAttribute>>::with_capacity(kVertexBufferLayouts);
  std::vector<imp::VertexBufferLayout> buffer_layouts;
  for (const auto& [slot, entry] : descriptor.bind_style.entries()) {
    const VertexLayout* vertex_layout = vertex_layout_of(entry.resource);
    if (vertex_layout == nullptr) continue;
    const std::vector<imp::VertexAttribute>& attributes = attribute_lists.push(vertex_attributes(*vertex_layout));
    imp::VertexBufferLayout buffer_layout;
    buffer_layout.step_mode = imp::VertexStepMode::Vertex;
    buffer_layout.array_stride = vertex_layout->array_stride();
    buffer_layout.attribute_count = attributes.size();
    buffer_layout.attributes = attributes.data();
    // A buffer layout's position in this list is the vertex buffer slot the pipeline expects,
    // while draw_pass binds by slot.pass_index.
    buffer_layouts.push_back(buffer_layout);
  }

  Owned<imp::ShaderModule> fragment_module =
      create_shader_module(device, descriptor.fragment_shader.label, descriptor.fragment_shader.wgsl);

  imp::BlendState blend;
  // Colour is blended by source alpha and alpha by one minus source alpha; this applies only when
  // descriptor.blend is nonzero, otherwise the colour is written as is.
  blend.color = {imp::BlendOperation::Add, imp::BlendFactor::SrcAlpha, imp::BlendFactor::OneMinusSrcAlpha};
  blend.alpha = {imp::BlendOperation::Add, imp::BlendFactor::One, imp::BlendFactor::OneMinusSrcAlpha};
  imp::ColorTargetState colour;
  colour.format = colour_target_format(target_format);
  colour.blend = descriptor.blend != 0 ? &blend : nullptr;
  colour.write_mask = imp::ColorWriteMask::All;
  imp::FragmentState fragment;
  fragment.module = fragment_module.get();
  fragment.target_count = 1;
  fragment.targets = &colour;

  // Stencil is effectively off: both faces always pass and keep, and both masks are 0.
  imp::StencilFaceState stencil_face{imp::CompareFunction::Always, imp::StencilOperation::Keep,
                                     imp::StencilOperation::Keep, imp::StencilOperation::Keep};
  imp::DepthStencilState depth_stencil;
  depth_stencil.format = kDepthFormat;
  depth_stencil.depth_write_enabled = imp::OptionalBool::Yes;
  // port_render clears depth to 1.0, so with LessEqual a fragment at depth 1.0 still passes
  // against the cleared value.
  depth_stencil.depth_compare = imp::CompareFunction::LessEqual;
  depth_stencil.stencil_front = stencil_face;
  depth_stencil.stencil_back = stencil_face;
  depth_stencil.stencil_read_mask = 0;
  depth_stencil.stencil_write_mask = 0;

  imp::RenderPipelineDescriptor pipeline_descriptor;
  pipeline_descriptor.label = label;
  pipeline_descriptor.layout = pipeline_layout.get();
  pipeline_descriptor.vertex.module = vertex_module.get();
  pipeline_descriptor.vertex.buffer_count = buffer_layouts.size();
  pipeline_descriptor.vertex.buffers = buffer_layouts.data();
  pipeline_descriptor.primitive.topology =
      descriptor.topology == 0 ? imp::PrimitiveTopology::TriangleStrip : imp::PrimitiveTopology::TriangleList;
  pipeline_descriptor.primitive.strip_index_format = imp::IndexFormat::Undefined;
  pipeline_descriptor.primitive.front_face = imp::FrontFace::Ccw;
  // Triangles wound clockwise on screen are the back faces and are culled.
  pipeline_descriptor.primitive.cull_mode = imp::CullMode::Back;
  // Depth state is set only for a depth pass; port_render attaches its depth texture whenever any
  // pass has depth.
  pipeline_descriptor.depth_stencil = depth ? &depth_stencil : nullptr;
  pipeline_descriptor.multisample.count = 1;
  pipeline_descriptor.multisample.mask = 0xFFFFFFFFu;
  pipeline_descriptor.fragment = &fragment;
  parts.pipeline = device.with_sync([&](Owned<imp::Device>& gpu) {
    return Owned<imp::RenderPipeline>(api.device_create_render_pipeline(gpu.get(), &pipeline_descriptor));
  });
  return parts;
}

template <class T>
std::vector<T> moved_out(StableAddressVec<T>& items) {
  std::vector<T> out;
  out.reserve(items.size());
  // Moves each element out, leaving moved-from values in items.
  for (size_t i = 0; i < items.size(); ++i) out.push_back(std::move(items[i]));
  return out;
}

}  // namespace

imp::TextureFormat colour_target_format(imp::TextureFormat target_format) {
  // A non-sRGB target such as Bgra8Unorm gives Bgra8UnormSrgb; an sRGB target is kept as it is.
  return is_srgb_format(target_format) ? target_format : imp::TextureFormat::Bgra8UnormSrgb;
}

futures::Async<PreparedPass> PreparedPass::create(PassDescriptor descriptor, BoundDevice device,
                                                  imp::CommandEncoder encoder, CameraBuffer camera_buffer,
                                                  SamplerCell sampler, imp::TextureFormat target_format, bool depth) {
  // The pipeline is built before awaiting the guards, and only the bind group depends on them.
  PipelineParts parts = create_pipeline(descriptor, device.device(), target_format, depth);

  auto acquiring = acquire_port_guards(descriptor.bind_style, encoder, camera_buffer);
  AcquiredGuards acquired = co_await acquiring;

  PreparedPass pass;
  {
    BindGroupReferences references;
    std::vector<imp::BindGroupEntry> entries;
    for (const auto& entry : descriptor.bind_style.entries()) {
      if (is_vertex_buffer(entry.second.resource)) continue;
      entries.push_back(bind_group_entry(entry.first, entry.second, acquired, sampler, references));
    }
    imp::BindGroupDescriptor group_descriptor;
    group_descriptor.label = imp::library_text(descriptor.label);
    group_descriptor.layout = parts.bind_group_layout.get();
    group_descriptor.entry_count = entries.size();
    group_descriptor.entries = entries.data();
    // Static buffer cells are still locked here: they come before the device cell.
    Owned<imp::BindGroup> bind_group = device.device().with_sync([&](Owned<imp::Device>& gpu) {
      return Owned<imp::BindGroup>(imp::webgpu().device_create_bind_group(gpu.get(), &group_descriptor));
    });
    pass.bind_group = BindGroupCell::create(std::move(bind_group));
    pass.buffer_guards = moved_out(references.buffer_guards);
    pass.texture_guards = moved_out(references.texture_guards);
  }

  for (const auto& entry : descriptor.bind_style.entries()) {
    const BindSlot slot = entry.first;
    const BoundResource::Kind& kind = entry.second.resource.kind;
    if (const auto* vertices = std::get_if<BoundResource::VertexBuffer>(&kind)) {
      pass.static_vertex_buffers.emplace_back(slot, vertices->buffer.buffer);
    } else if (std::holds_alternative<BoundResource::DynamicVertexBuffer>(kind)) {
      // A dynamic vertex buffer's guard is taken out of acquired, so it is not also left in
      // acquired_guards.
      pass.dynamic_vertex_buffers.emplace_back(
          slot, take_guard(acquired.buffer_guards, slot, "Dynamic vertex buffer guard should be in acquired_guards"));
    }
  }
  if (descriptor.index_buffer) pass.index_buffer = descriptor.index_buffer->buffer;

  pass.pipeline = RenderPipelineCell::create(std::move(parts.pipeline));
  // Three indices or vertices per count: a count of 2 gives a draw count of 6.
  pass.draw_count = 3u * descriptor.count;
  pass.depth = depth;
  pass.descriptor = std::move(descriptor);
  // The guards still in acquired, such as the camera guard, are kept here until the next frame
  // moves them into its work-done handler.
  pass.acquired_guards.emplace(std::move(acquired));
  co_return pass;
}

PreparedPass::~PreparedPass() {
  // Releases the members in this written order, rather than in the order the compiler would
  // destroy them.
  pipeline = RenderPipelineCell();
  descriptor = PassDescriptor();
  bind_group = BindGroupCell();
  buffer_guards.clear();
  texture_guards.clear();
  static_vertex_buffers.clear();
  dynamic_vertex_buffers.clear();
  index_buffer.reset();
  acquired_guards.reset();
}

}  // namespace frescoline
