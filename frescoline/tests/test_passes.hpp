#pragma once
// Small WGSL shaders and pass descriptors for drawing through a port, shared by the port tests and
// the frame benchmark.

#include <string>

#include "frescoline/pass_descriptor.hpp"

namespace frescoline::testing {

// One triangle that covers the whole target (a strip of 3 vertices: count 1).
inline constexpr const char* kFullScreenVertex = R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4<f32> {
  var corners = array<vec2<f32>, 3>(vec2<f32>(-1.0, -1.0), vec2<f32>(3.0, -1.0), vec2<f32>(-1.0, 3.0));
  return vec4<f32>(corners[i], 0.5, 1.0);
}
)";

// The right half of the target only.
inline constexpr const char* kRightHalfVertex = R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4<f32> {
  var corners = array<vec2<f32>, 3>(vec2<f32>(0.0, -1.0), vec2<f32>(2.0, -1.0), vec2<f32>(0.0, 3.0));
  return vec4<f32>(corners[i], 0.5, 1.0);
}
)";

// Vertices of three floats each (vertex buffer slot 0), placed by the port's camera at binding 1.
inline constexpr const char* kCameraVertex = R"(
struct Camera { camera: mat4x4<f32> };
@group(0) @binding(1) var<uniform> FLCamera: Camera;
@vertex fn vs(@location(0) x: f32, @location(1) y: f32, @location(2) z: f32) -> @builtin(position) vec4<f32> {
  return FLCamera.camera * vec4<f32>(x, y, z, 1.0);
}
)";

// The colour of a uniform buffer at binding 1.
inline constexpr const char* kTintFragment = R"(
struct Tint { colour: vec4<f32> };
@group(0) @binding(1) var<uniform> tint: Tint;
@fragment fn fs() -> @location(0) vec4<f32> { return tint.colour; }
)";

// A fragment shader of one constant colour, given as "r, g, b, a".
inline std::string constant_fragment(const char* rgba) {
  return std::string("@fragment fn fs() -> @location(0) vec4<f32> { return vec4<f32>(") + rgba + "); }\n";
}

// A pass of one triangle strip (count 1) with the given shaders and bindings.
inline PassDescriptor pass(std::string label, std::string vertex, std::string fragment, BindStyle bind_style = {}) {
  PassDescriptor descriptor;
  descriptor.label = label;
  descriptor.vertex_shader = ShaderSource{std::move(vertex), label + " vertex"};
  descriptor.fragment_shader = ShaderSource{std::move(fragment), label + " fragment"};
  descriptor.topology = 0;
  descriptor.count = 1;
  descriptor.bind_style = std::move(bind_style);
  return descriptor;
}

}  // namespace frescoline::testing
