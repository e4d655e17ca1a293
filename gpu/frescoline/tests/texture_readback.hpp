/*
 * Draws a texture that cannot be copied directly into a copyable render target, then copies that
 * target into a new readback buffer, with both steps recorded into the caller's command encoder.
 * The source is bound as a float 2D texture at binding 0 and read with textureLoad at each
 * fragment's integer position, so no sampler or filtering is involved. Nothing is submitted here.
 * The caller finishes and submits the encoder, for example with finish_and_submit, and then maps
 * the returned buffer with map_and_read from test_engine.hpp.
 */
#pragma once
// Reading a texture that has no copy-source usage (as the middleware's textures are made): a
// full-screen triangle loads every texel and writes it to a target of the same format that can be
// copied, and that target is copied into a readback buffer with rows of `bytes_per_row`. `width` and
// `height` are the sides of the mip level read.

#include <cstdint>
#include <string>

#include "device/gpu_creation.hpp"
#include "frescoline/gpu_handles.hpp"
#include "imp/library_text.hpp"
#include "imp/webgpu_library.hpp"
#include "test_engine.hpp"

namespace frescoline::testing {

// LEVEL stands for the mip level read.
inline constexpr const char* kTexelCopyShader = R"(
@group(0) @binding(0) var source: texture_2d<f32>;
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4<f32> {
  let corner = vec2<f32>(f32((i << 1u) & 2u), f32(i & 2u));
  return vec4<f32>(corner * 2.0 - 1.0, 0.0, 1.0);
}
@fragment fn fs(@builtin(position) p: vec4<f32>) -> @location(0) vec4<f32> {
  return textureLoad(source, vec2<i32>(p.xy), LEVEL);
}
)";

inline BufferCell draw_texture_for_readback(const BoundDevice& gpu, imp::CommandEncoder encoder,
                                            const TextureCell& source, uint32_t width, uint32_t height,
                                            uint32_t bytes_per_row, uint32_t mip_level = 0) {
  const imp::WebGpu& api = imp::webgpu();
  // The target has the sides of the mip level being read, so each fragment position addresses
  // exactly one source texel.
  TextureCell target = futures::block_on(create_device_texture(
      gpu.device(), "texel copy target", static_cast<uint16_t>(width), static_cast<uint16_t>(height), false,
      imp::TextureUsage::RenderAttachment | imp::TextureUsage::CopySrc));
  std::string wgsl = kTexelCopyShader;
  // Only the first LEVEL is replaced, and the shader has exactly one. For example, a mip_level of
  // 2 turns it into textureLoad(source, ..., 2).
  wgsl.replace(wgsl.find("LEVEL"), 5, std::to_string(mip_level));
  imp::Owned<imp::ShaderModule> module = create_shader_module(gpu.device(), "texel copy", wgsl);
  imp::BindGroupLayoutEntry layout_entry;
  layout_entry.binding = 0;
  layout_entry.visibility = imp::ShaderStage::Fragment;
  layout_entry.texture.sample_type = imp::TextureSampleType::Float;
  layout_entry.texture.view_dimension = imp::TextureViewDimension::D2;
  imp::BindGroupLayoutDescriptor layout_descriptor;
  layout_descriptor.entry_count = 1;
  layout_descriptor.entries = &layout_entry;

  // The views cover the whole texture, because no view descriptor is given.
  imp::Owned<imp::TextureView> source_view = source.with_sync(
      [&](imp::Owned<imp::Texture>& texture) { return imp::Owned<imp::TextureView>(api.texture_create_view(texture.get(), nullptr)); });
  imp::Owned<imp::TextureView> target_view = target.with_sync(
      [&](imp::Owned<imp::Texture>& texture) { return imp::Owned<imp::TextureView>(api.texture_create_view(texture.get(), nullptr)); });

  gpu.device().with_sync([&](imp::Owned<imp::Device>& device) {
    imp::Owned<imp::BindGroupLayout> layout(api.device_create_bind_group_layout(device.get(), &layout_descriptor));
    imp::BindGroupLayout layouts[] = {layout.get()};
    imp::PipelineLayoutDescriptor pipeline_layout_descriptor;
    pipeline_layout_descriptor.bind_group_layout_count = 1;
    pipeline_layout_descriptor.bind_group_layouts = layouts;
    imp::Owned<imp::PipelineLayout> pipeline_layout(
        api.device_create_pipeline_layout(device.get(), &pipeline_layout_descriptor));

    imp::ColorTargetState colour;
    colour.format = kTextureFormat;
    imp::FragmentState fragment;
    fragment.module = module.get();
    fragment.entry_point = imp::library_text("fs");
    fragment.target_count = 1;
    fragment.targets = &colour;
    imp::RenderPipelineDescriptor pipeline_descriptor;
    pipeline_descriptor.layout = pipeline_layout.get();
    pipeline_descriptor.vertex.module = module.get();
    pipeline_descriptor.vertex.entry_point = imp::library_text("vs");
    pipeline_descriptor.fragment = &fragment;
    imp::Owned<imp::RenderPipeline> pipeline(api.device_create_render_pipeline(device.get(), &pipeline_descriptor));

    imp::BindGroupEntry group_entry;
    group_entry.binding = 0;
    group_entry.texture_view = source_view.get();
    imp::BindGroupDescriptor group_descriptor;
    group_descriptor.layout = layout.get();
    group_descriptor.entry_count = 1;
    group_descriptor.entries = &group_entry;
    imp::Owned<imp::BindGroup> group(api.device_create_bind_group(device.get(), &group_descriptor));

    imp::RenderPassColorAttachment attachment;
    attachment.view = target_view.get();
    // Clearing and then drawing over every pixel leaves no stale contents. Store keeps the drawn
    // texels so they can be copied.
    attachment.load_op = imp::LoadOp::Clear;
    attachment.store_op = imp::StoreOp::Store;
    imp::RenderPassDescriptor pass_descriptor;
    pass_descriptor.color_attachment_count = 1;
    pass_descriptor.color_attachments = &attachment;
    imp::Owned<imp::RenderPassEncoder> pass(api.command_encoder_begin_render_pass(encoder, &pass_descriptor));
    api.render_pass_set_pipeline(pass.get(), pipeline.get());
    api.render_pass_set_bind_group(pass.get(), 0, group.get(), 0, nullptr);
    // The vertex shader maps vertices 0, 1 and 2 to corners (0, 0), (2, 0) and (0, 2), which
    // become clip positions (-1, -1), (3, -1) and (-1, 3). That single triangle covers the whole
    // target.
    api.render_pass_draw(pass.get(), 3, 1, 0, 0);
    api.render_pass_end(pass.get());
  });

  // The buffer holds height rows at the caller's pitch. WebGPU requires bytes_per_row to be a
  // multiple of 256 for texture-to-buffer copies and at least 4 bytes per texel times the width.
  BufferCell readback = new_readback_buffer(gpu, uint64_t{bytes_per_row} * height);
  target.with_sync([&](imp::Owned<imp::Texture>& texture) {
    readback.with_sync([&](imp::Owned<imp::Buffer>& buffer) {
      imp::TexelCopyTextureInfo from;
      from.texture = texture.get();
      imp::TexelCopyBufferInfo to;
      to.buffer = buffer.get();
      to.layout.bytes_per_row = bytes_per_row;
      to.layout.rows_per_image = height;
      imp::Extent3D extent{width, height, 1};
      // The copy starts at the target's origin and covers width x height, which is the whole drawn
      // area.
      api.command_encoder_copy_texture_to_buffer(encoder, &from, &to, &extent);
    });
  });
  // The buffer holds the texels only after the caller submits the encoder and the GPU has run it.
  return readback;
}

}  // namespace frescoline::testing
