#pragma once
// The render pass a raw frame records in the frame benchmarks' baselines, as the port's frame does:
// colour cleared to transparent black and stored, depth (when there is a depth view) cleared to 1 and
// discarded. The descriptor points into the attachments beside it, so the whole is neither copied nor
// moved.

#include "imp/webgpu_abi.hpp"

namespace frescoline::bench {

struct RawRenderPass {
  imp::RenderPassColorAttachment colour;
  imp::RenderPassDepthStencilAttachment depth;
  imp::RenderPassDescriptor descriptor;

  RawRenderPass(imp::TextureView colour_view, imp::TextureView depth_view) {
    colour.view = colour_view;
    colour.load_op = imp::LoadOp::Clear;
    colour.store_op = imp::StoreOp::Store;
    colour.clear_value = imp::Color{0.0, 0.0, 0.0, 0.0};
    depth.view = depth_view;
    depth.depth_load_op = imp::LoadOp::Clear;
    depth.depth_store_op = imp::StoreOp::Discard;
    depth.depth_clear_value = 1.0f;
    descriptor.color_attachment_count = 1;
    descriptor.color_attachments = &colour;
    descriptor.depth_stencil_attachment = depth_view != nullptr ? &depth : nullptr;
  }
  RawRenderPass(const RawRenderPass&) = delete;
  RawRenderPass& operator=(const RawRenderPass&) = delete;
};

}  // namespace frescoline::bench
