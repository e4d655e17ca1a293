#pragma once
// The terrain pass: the ground mesh (64 x 64 vertices, 7938 triangles) placed by the port's camera and
// painted with the baked terrain colour.
//
//   zided_uruv::TerrainPass terrain = co_await passes::create_terrain_pass(port, noise);
//   co_await port.add_fixed_pass(std::move(terrain.descriptor));
//
// Creates, in order, "zided_uruv_visrep" (vertices), "zided_uruv_visrep_index", "zided_uruv_uniforms"
// (meters_per_block), bakes the lighting, then the textures "terrain lights" (one light per grid point
// as grey sRGB texels) and "terrain lights 16" (the lit terrain colour), writing "building visrep..."
// and "building terrain lights..." to standard output on the way.

#include <memory>

#include "frescoline/pass_descriptor.hpp"
#include "frescoline/port.hpp"
#include "frescoline/static_texture.hpp"
#include "futures/async.hpp"
#include "noise/layered_noise.hpp"
#include "zided_uruv/softmap.hpp"

namespace passes {

inline constexpr const char* kTerrainPassLabel = "terrain";

struct TerrainPass {
  std::shared_ptr<const frescoline::StaticTexture> lights;  // "terrain lights", for the road and vehicle
  zided_uruv::Softmap softmap;
  float meters_per_block = 0.0f;
  frescoline::PassDescriptor descriptor;
};

futures::Async<TerrainPass> create_terrain_pass(const frescoline::Port& port, noise::LayeredNoise noise);

}  // namespace passes
