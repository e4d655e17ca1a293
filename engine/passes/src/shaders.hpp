#pragma once
// The WGSL of the four passes. Every binding sits in group 0 at the number its BindStyle gives it.

namespace passes::wgsl {

// The ground: placed by the port's camera (binding 2); uv = world (x, y) / meters_per_block (binding 1).
inline constexpr const char* kTerrainVertex = R"(struct Camera {
  camera: mat4x4<f32>,
};
@group(0) @binding(2) var<uniform> flCamera: Camera;

struct VertexInput {
  @location(0) x: f32,
  @location(1) y: f32,
  @location(2) z: f32,
};

struct Uniforms {
  meters_per_block: f32,
};
@group(0) @binding(1) var<uniform> uniforms: Uniforms;

struct VertexOutput {
  @builtin(position) position: vec4<f32>,
  @location(0) uv: vec2<f32>,
};

@vertex
fn main(input: VertexInput) -> VertexOutput {
  var output: VertexOutput;
  output.position = flCamera.camera * vec4<f32>(input.x, input.y, input.z, 1.0);
  output.uv = vec2<f32>(input.x, input.y) / uniforms.meters_per_block;
  return output;
}
)";

// The baked, lit terrain colour ("terrain lights 16", binding 3, with its sampler at 4).
inline constexpr const char* kTerrainFragment = R"(@group(0) @binding(3) var lights_texture: texture_2d<f32>;
@group(0) @binding(4) var lights_sampler: sampler;

struct FragmentInput {
  @location(0) uv: vec2<f32>,
};

struct FragmentOutput {
  @location(0) outColor: vec4<f32>,
};

@fragment
fn main(input: FragmentInput) -> FragmentOutput {
  var output: FragmentOutput;
  let rlights = textureSample(lights_texture, lights_sampler, input.uv).rgb;
  // output.outColor = vec4<f32>(input.uv, 0.0, 1.0);  // debug: the texture coordinates
  output.outColor = vec4<f32>(rlights, 1.0);
  return output;
}
)";

// The road strip: camera at binding 3; the road image runs forward over one quad, backward over the next.
inline constexpr const char* kRoadVertex = R"(struct Camera {
  camera: mat4x4<f32>,
};

struct VertexInput {
  @location(0) x: f32,
  @location(1) y: f32,
  @location(2) z: f32,
};

@group(0) @binding(3) var<uniform> FLCamera: Camera;

struct VertexOutput {
  @builtin(position) position: vec4<f32>,
  @location(0) texture_coord: vec2<f32>,
  @location(1) world_position: vec2<f32>,
};

@vertex
fn main(input: VertexInput, @builtin(vertex_index) vertex_index: u32) -> VertexOutput {
  var coords = array<vec2<f32>, 4>(vec2<f32>(0.0, 0.0), vec2<f32>(1.0, 0.0), vec2<f32>(0.0, 1.0), vec2<f32>(1.0, 1.0));
  var output: VertexOutput;
  output.position = FLCamera.camera * vec4<f32>(input.x, input.y, input.z, 1.0);
  output.texture_coord = coords[vertex_index % 4u];
  output.world_position = vec2<f32>(input.x, input.y);
  return output;
}
)";

// The road image times the light of the ground under it (the red channel of "terrain lights").
inline constexpr const char* kRoadFragment = R"(@group(0) @binding(11) var road_texture: texture_2d<f32>;
@group(0) @binding(12) var road_sampler: sampler;
@group(0) @binding(13) var lights_texture: texture_2d<f32>;
@group(0) @binding(14) var lights_sampler: sampler;

struct Uniforms {
  meters_per_block: f32,
};
@group(0) @binding(15) var<uniform> uniforms: Uniforms;

struct FragmentInput {
  @location(0) texture_coord: vec2<f32>,
  @location(1) world_position: vec2<f32>,
};

struct FragmentOutput {
  @location(0) outColor: vec4<f32>,
};

@fragment
fn main(input: FragmentInput) -> FragmentOutput {
  var output: FragmentOutput;
  let road = textureSample(road_texture, road_sampler, input.texture_coord);
  let block_coord = input.world_position / uniforms.meters_per_block;
  let light = textureSample(lights_texture, lights_sampler, block_coord).r;
  output.outColor = vec4<f32>(road.rgb * light, road.a);
  return output;
}
)";

// The vehicle quad: as the road, plus its selection flags (binding 4) passed on flat; camera at 5.
inline constexpr const char* kVehicleVertex = R"(struct Camera {
  camera: mat4x4<f32>,
};

struct VertexInput {
  @location(0) x: f32,
  @location(1) y: f32,
  @location(2) z: f32,
};

// Not bound: the vehicle takes its height from its vertices.
@group(0) @binding(2) var height_texture: texture_2d<f32>;
fn zided_uruv_height_sample(coord: vec2<f32>) -> f32 {
  return 0.0;
}

struct SelectedUniform {
  mousedown: u32,
  vehicle_is_selected: u32,
};
@group(0) @binding(4) var<uniform> SelectedInstance: SelectedUniform;
@group(0) @binding(5) var<uniform> FLCamera: Camera;

struct VertexOutput {
  @builtin(position) position: vec4<f32>,
  @location(0) texture_coord: vec2<f32>,
  @location(1) world_position: vec2<f32>,
  @location(2) @interpolate(flat) mousedown: u32,
  @location(3) @interpolate(flat) selected: u32,
};

@vertex
fn main(input: VertexInput, @builtin(vertex_index) vertex_index: u32) -> VertexOutput {
  var coords = array<vec2<f32>, 4>(vec2<f32>(0.0, 0.0), vec2<f32>(1.0, 0.0), vec2<f32>(0.0, 1.0), vec2<f32>(1.0, 1.0));
  var output: VertexOutput;
  output.position = FLCamera.camera * vec4<f32>(input.x, input.y, input.z, 1.0);
  output.texture_coord = coords[vertex_index % 4u];
  output.world_position = vec2<f32>(input.x, input.y);
  output.selected = select(0u, 1u, SelectedInstance.vehicle_is_selected == 1u);
  output.mousedown = select(0u, 1u, SelectedInstance.mousedown == 1u);
  return output;
}
)";

// The "sedan" or, while selected, the "vehicle selected" image; orange-tinted while pressed; times the
// light at the world position itself.
inline constexpr const char* kVehicleFragment = R"(const design_system_orange_night_srgb = vec3<f32>(1.0, 0.5, 0.0);

struct FragmentInput {
  @location(0) texture_coord: vec2<f32>,
  @location(1) world_position: vec2<f32>,
  @location(2) @interpolate(flat) mousedown: u32,
  @location(3) @interpolate(flat) selected: u32,
};

struct FragmentOutput {
  @location(0) outColor: vec4<f32>,
};

@group(0) @binding(11) var vehicle_texture: texture_2d<f32>;
@group(0) @binding(12) var vehicle_sampler: sampler;
@group(0) @binding(13) var lights_texture: texture_2d<f32>;
@group(0) @binding(14) var lights_sampler: sampler;
@group(0) @binding(15) var vehicle_selected: texture_2d<f32>;
@group(0) @binding(16) var vehicle_selected_sampler: sampler;

@fragment
fn main(input: FragmentInput) -> FragmentOutput {
  var output: FragmentOutput;
  let vehicle = textureSample(vehicle_texture, vehicle_sampler, input.texture_coord);
  let selected = textureSample(vehicle_selected, vehicle_selected_sampler, input.texture_coord);
  let light = textureSampleLevel(lights_texture, lights_sampler, input.world_position, 0.0).r;
  var colour = vehicle;
  if (input.selected == 1u) {
    colour = selected;
  }
  let overlay_alpha = mix(0.0, 0.44, colour.a);
  if (input.mousedown != 0u) {
    colour = vec4<f32>(mix(design_system_orange_night_srgb, colour.rgb, overlay_alpha), colour.a);
  }
  output.outColor = colour * light;
  return output;
}
)";

// Two triangles over the whole viewport; the port draws 3 x 4 vertices for a strip of count 4, so the
// index is held to the last corner and the vertices after the fourth give empty triangles.
inline constexpr const char* kUiVertex = R"(const positions = array<vec4<f32>, 4>(
  vec4<f32>(-1.0, -1.0, 0.0, 1.0),
  vec4<f32>(1.0, -1.0, 0.0, 1.0),
  vec4<f32>(-1.0, 1.0, 0.0, 1.0),
  vec4<f32>(1.0, 1.0, 0.0, 1.0),
);

@vertex
fn main(@builtin(vertex_index) vertex_index: u32) -> @builtin(position) vec4<f32> {
  return positions[min(vertex_index, 3u)];
}
)";

// The UI texture's texel at the fragment's pixel, unfiltered, alpha included.
inline constexpr const char* kUiFragment = R"(struct FragmentInput {
  @builtin(position) frag_coord: vec4<f32>,
};

struct FragmentOutput {
  @location(0) outColor: vec4<f32>,
};

@group(0) @binding(0) var tex: texture_2d<f32>;

@fragment
fn main(input: FragmentInput) -> FragmentOutput {
  var output: FragmentOutput;
  output.outColor = textureLoad(tex, vec2<i32>(floor(input.frag_coord.xy)), 0);
  return output;
}
)";

}  // namespace passes::wgsl
