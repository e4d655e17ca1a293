/*
 * Builds the terrain's render pass asynchronously from one noise field. The noise is sampled into
 * a softmap, which is then meshed and uploaded as static vertex and index buffers, plus a
 * one-float uniform holding the block scale. Lights baked from the same softmap feed two textures:
 * a light texture and a colour map. Only the colour map is bound to the descriptor. The light
 * texture, the softmap and the scale are handed back in the TerrainPass beside it.
 */
#include "passes/terrain_pass.hpp"

#include <cstdio>
#include <vector>

#include "frescoline/static_buffer.hpp"
#include "shaders.hpp"
#include "texels.hpp"
#include "zided_uruv/light_texel.hpp"
#include "zided_uruv/lighting_bake.hpp"
#include "zided_uruv/terrain_colour.hpp"
#include "zided_uruv/terrain_mesh.hpp"

namespace passes {

using frescoline::BindSlot;
using frescoline::BindStage;
using frescoline::StaticBuffer;
using frescoline::StaticTexture;
using frescoline::StorageType;
using frescoline::TextureOptions;

futures::Async<TerrainPass> create_terrain_pass(const frescoline::Port& port, noise::LayeredNoise noise) {
  const frescoline::BoundDevice& device = port.bound_device();
  zided_uruv::Softmap softmap(noise);
  std::fputs("building visrep...\n", stdout);
  std::fflush(stdout);
  // The buffer-filling lambdas below capture `mesh` by reference. They run inside each co_awaited
  // create, while `mesh` still lives in this coroutine's frame.
  const zided_uruv::TerrainMesh mesh = zided_uruv::build_terrain_mesh(softmap);

  StaticBuffer vertices = co_await StaticBuffer::create<zided_uruv::WorldVertex>(
      device, mesh.vertices.size(), StorageType::Vertex, "zided_uruv_visrep",
      [&](size_t i) { return mesh.vertices[i]; });
  StaticBuffer indices = co_await StaticBuffer::create<uint16_t>(
      device, mesh.indices.size(), StorageType::Index, "zided_uruv_visrep_index",
      [&](size_t i) { return mesh.indices[i]; });
  // The uniform buffer holds a single float, kMetersPerBlock, which is bound to the vertex stage
  // at slot 1 below.
  StaticBuffer uniforms = co_await StaticBuffer::create<float>(device, 1, StorageType::Uniform, "zided_uruv_uniforms",
                                                               [](size_t) { return zided_uruv::kMetersPerBlock; });

  // One bake feeds both textures, the light texels and the colour map, so the two agree with each
  // other.
  const std::vector<float> lights = co_await zided_uruv::bake_terrain_lights(softmap);
  // Both textures take their side from the softmap's width, narrowed to 16 bits.
  const auto side = static_cast<uint16_t>(softmap.width);
  // The light texture is kept in a shared pointer and is not bound to this pass; it goes back to
  // the caller in the TerrainPass.
  auto light_texture = std::make_shared<const StaticTexture>(co_await StaticTexture::create(
      device, "terrain lights", side, to_pixels(zided_uruv::light_texels(lights)), TextureOptions{{0, 0, 0, 1}}));
  std::fputs("building terrain lights...\n", stdout);
  std::fflush(stdout);
  // The colour map, computed from the softmap and the baked lights, is the only texture the
  // fragment shader sees. It is bound at slot 3, with slot 4 given as its second slot.
  auto colour_texture = std::make_shared<const StaticTexture>(
      co_await StaticTexture::create(device, "terrain lights 16", side,
                                     to_pixels(zided_uruv::terrain_colour_map(softmap, lights)),
                                     TextureOptions{{0, 1, 1, 1}}));

  frescoline::PassDescriptor descriptor;
  descriptor.bind_style.bind_static_vertex_buffer(frescoline::VertexLayout{{"x", "y", "z"}}, std::move(vertices));
  descriptor.bind_style.bind_static_buffer(BindSlot{1}, BindStage::Vertex, std::move(uniforms));
  descriptor.bind_style.bind_camera_matrix(BindSlot{2}, BindStage::Vertex);
  descriptor.bind_style.bind_static_texture(BindSlot{3}, BindStage::Fragment, std::move(colour_texture), BindSlot{4});
  descriptor.index_buffer = std::move(indices);
  descriptor.label = kTerrainPassLabel;
  descriptor.vertex_shader = {wgsl::kTerrainVertex, "terrain_vert"};
  descriptor.fragment_shader = {wgsl::kTerrainFragment, "terrain_frag"};
  descriptor.topology = 1;
  // Three indices make one triangle, so the draw count is the index count divided by three; any
  // leftover indices are dropped.
  descriptor.count = static_cast<uint32_t>(mesh.indices.size() / 3);  // 7938 triangles
  descriptor.depth = 1;
  descriptor.blend = 0;

  // The softmap is moved only here, after the mesh, the bake and the colour map have all finished
  // reading it.
  co_return TerrainPass{std::move(light_texture), std::move(softmap), zided_uruv::kMetersPerBlock,
                        std::move(descriptor)};
}

}  // namespace passes
