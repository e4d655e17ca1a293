#pragma once
// Small WGSL shaders and pass descriptors for drawing through a port, shared by the port tests and
// the frame benchmark.

#include <array>
#include <cstdint>
#include <string>

#include "frescoline/bound_device.hpp"
#include "frescoline/pass_descriptor.hpp"
#include "frescoline/static_buffer.hpp"
#include "futures/block_on.hpp"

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

// A triangle at z = 9, in front of a camera at (0, 0, 10) over a square view: world (x, y, 9) lands at
// clip (2x, -2y) with depth 0, so it spans pixels (32, 32), (48, 32) and (32, 16) of a 64 x 64 view.
inline constexpr std::array<float, 9> kCameraTriangleCorners = {0.0f, 0.0f, 9.0f, 0.25f, 0.0f, 9.0f, 0.0f, -0.25f, 9.0f};
inline constexpr std::array<uint16_t, 3> kCameraTriangleIndices = {0, 1, 2};

inline StaticBuffer camera_triangle_vertices(const BoundDevice& gpu) {
  return futures::block_on(StaticBuffer::create<float>(gpu, kCameraTriangleCorners.size(), StorageType::Vertex,
                                                       "triangle", [](size_t i) { return kCameraTriangleCorners[i]; }));
}

inline StaticBuffer camera_triangle_indices(const BoundDevice& gpu) {
  return futures::block_on(StaticBuffer::create<uint16_t>(gpu, kCameraTriangleIndices.size(), StorageType::Index,
                                                          "triangle indices",
                                                          [](size_t i) { return kCameraTriangleIndices[i]; }));
}

// The triangle of `vertices` (a list of 3) placed by the camera, bound at slot 1 beside the vertex
// buffer's slot 0, in the constant colour "r, g, b, a".
inline PassDescriptor camera_triangle_pass(StaticBuffer vertices, const char* rgba) {
  BindStyle style;
  style.bind_camera_matrix(BindSlot{1}, BindStage::Vertex);
  style.bind_static_vertex_buffer(VertexLayout{{"x", "y", "z"}}, std::move(vertices));
  PassDescriptor triangle = pass("triangle", kCameraVertex, constant_fragment(rgba), std::move(style));
  triangle.topology = 1;
  return triangle;
}

}  // namespace frescoline::testing
