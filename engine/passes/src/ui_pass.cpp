/*
 * Describes the fixed UI overlay pass: four vertices with no vertex buffer and both shader entry
 * points named "headline". The given frame texture is sampled in the fragment stage at slot 0. The
 * tests expect each framebuffer pixel to show the texel at its own position.
 */
#include "passes/ui_pass.hpp"

#include "shaders.hpp"

namespace passes {

frescoline::PassDescriptor ui_pass_descriptor(const frescoline::FrameTexture& ui_texture) {
  frescoline::PassDescriptor descriptor;
  descriptor.label = kUiPassLabel;
  descriptor.vertex_shader = {wgsl::kUiVertex, "headline"};
  descriptor.fragment_shader = {wgsl::kUiFragment, "headline"};
  descriptor.topology = 0;
  descriptor.count = 4;
  descriptor.bind_style.bind_frame_texture(frescoline::BindSlot{0}, frescoline::BindStage::Fragment, ui_texture);
  descriptor.depth = 0;
  descriptor.blend = 1;
  return descriptor;
}

}  // namespace passes
