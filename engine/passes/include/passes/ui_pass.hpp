#pragma once
// The UI pass "headline_render_pass": a full-screen strip of 4 vertices that shows the UI frame
// texture texel for texel (texel (x, y) at framebuffer pixel (x, y), no filtering), blended over the
// world.

#include "frescoline/frame_texture.hpp"
#include "frescoline/pass_descriptor.hpp"

namespace passes {

inline constexpr const char* kUiPassLabel = "headline_render_pass";

frescoline::PassDescriptor ui_pass_descriptor(const frescoline::FrameTexture& ui_texture);

}  // namespace passes
