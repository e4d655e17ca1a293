/*
 * Creates the road and vehicle passes, which share the terrain lights texture. The road gets
 * static geometry, indices, a meters_per_block uniform and its image. The vehicle gets indices and
 * two images around the dynamic vertex and selection buffers taken from the inputs. Every resource
 * is awaited on the port's device. Both descriptors are finished by describe and added to the port
 * only at the end, road first. The binding slots chosen here match the group 0 bindings in
 * shaders.hpp.
 */
#include "passes/road_vehicle_pass.hpp"

#include <string>
#include <vector>

#include "frescoline/static_buffer.hpp"
#include "shaders.hpp"
#include "texels.hpp"
#include "vandrel/road_geometry.hpp"

namespace passes {

using frescoline::BindSlot;
using frescoline::BindStage;
using frescoline::PassDescriptor;
using frescoline::StaticBuffer;
using frescoline::StaticTexture;
using frescoline::StorageType;

namespace {

// Three float attributes, which feed locations 0 to 2 (x, y, z) of the road and vehicle vertex
// shaders.
const frescoline::VertexLayout kWorldVertexLayout{{"x", "y", "z"}};

// Uploads the image's pixels, converted by to_pixels, at the image's width, and returns the
// texture shared so that a bind style can hold it.
futures::Async<std::shared_ptr<const StaticTexture>> image_texture(const frescoline::BoundDevice& device,
                                                                   std::string label, const vandrel::PngImage& image) {
  co_return std::make_shared<const StaticTexture>(co_await StaticTexture::create(
      device, std::move(label), image.width, to_pixels(image.pixels), frescoline::TextureOptions{{0, 1, 1, 1}}));
}

// The lambda reads indices by reference. This is sound because the parameter lives in the
// coroutine frame across the await.
futures::Async<StaticBuffer> index_buffer(const frescoline::BoundDevice& device, std::string label,
                                          std::vector<uint16_t> indices) {
  co_return co_await StaticBuffer::create<uint16_t>(device, indices.size(), StorageType::Index, std::move(label),
                                                    [&](size_t i) { return indices[i]; });
}

// Both shaders are labelled with the pass label. Count receives the triangle count, and topology,
// depth and blend are set identically for both passes.
void describe(PassDescriptor& pass, const char* label, const char* vertex, const char* fragment, uint32_t triangles) {
  pass.label = label;
  pass.vertex_shader = {vertex, label};
  pass.fragment_shader = {fragment, label};
  pass.topology = 1;
  pass.count = triangles;
  pass.depth = 0;
  pass.blend = 1;
}

}  // namespace

futures::Async<futures::Unit> create_road_vehicle_pass(RoadVehicleInputs inputs, frescoline::Port& port) {
  const frescoline::BoundDevice& device = port.bound_device();

  PassDescriptor road;
  std::shared_ptr<const StaticTexture> road_texture = co_await image_texture(device, "road texture", inputs.road_image);
  const std::vector<zided_uruv::WorldVertex> road_vertices = vandrel::road_vertices(inputs.noise);
  // The vertices are read by reference while creating the buffer. road_vertices stays alive in the
  // coroutine frame until the await finishes.
  StaticBuffer road_geometry = co_await StaticBuffer::create<zided_uruv::WorldVertex>(
      device, road_vertices.size(), StorageType::Vertex, "road geometry", [&](size_t i) { return road_vertices[i]; });
  road.index_buffer = co_await index_buffer(device, "road index", vandrel::road_indices());
  road.bind_style.bind_static_vertex_buffer(kWorldVertexLayout, std::move(road_geometry));
  // Camera at slot 3 matches FLCamera in kRoadVertex.
  road.bind_style.bind_camera_matrix(BindSlot{3}, BindStage::Vertex);
  const float meters_per_block = inputs.meters_per_block;
  StaticBuffer uniforms = co_await StaticBuffer::create<float>(device, 1, StorageType::Uniform, "uniforms",
                                                               [&](size_t) { return meters_per_block; });
  // The single float at slot 15 is what kRoadFragment divides world positions by to sample the
  // lights.
  road.bind_style.bind_static_buffer(BindSlot{15}, BindStage::Fragment, std::move(uniforms));
  road.bind_style.bind_static_texture(BindSlot{11}, BindStage::Fragment, std::move(road_texture), BindSlot{12});
  // The lights pointer is copied rather than moved, because the vehicle pass binds the same
  // texture at 13/14.
  road.bind_style.bind_static_texture(BindSlot{13}, BindStage::Fragment, inputs.lights, BindSlot{14});
  describe(road, kRoadPassLabel, wgsl::kRoadVertex, wgsl::kRoadFragment,
           vandrel::grid_triangle_count(vandrel::kRoadColumns, vandrel::kRoadRows));

  PassDescriptor vehicle;
  vehicle.index_buffer = co_await index_buffer(device, "vehicle index", vandrel::vehicle_indices());
  // The geometry is bound as the dynamic buffer from the inputs rather than copied into a static
  // one.
  vehicle.bind_style.bind_dynamic_vertex_buffer(kWorldVertexLayout, inputs.vehicle_geometry);
  std::shared_ptr<const StaticTexture> sedan = co_await image_texture(device, "sedan", inputs.unselected_image);
  // The selection uniform at 4 and the camera at 5 match kVehicleVertex.
  vehicle.bind_style.bind_dynamic_buffer(BindSlot{4}, BindStage::Vertex, inputs.selected);
  vehicle.bind_style.bind_camera_matrix(BindSlot{5}, BindStage::Vertex);
  std::shared_ptr<const StaticTexture> selected =
      co_await image_texture(device, "vehicle selected", inputs.selected_image);
  vehicle.bind_style.bind_static_texture(BindSlot{11}, BindStage::Fragment, std::move(sedan), BindSlot{12});
  vehicle.bind_style.bind_static_texture(BindSlot{13}, BindStage::Fragment, inputs.lights, BindSlot{14});
  // The sedan image sits at 11/12 and the selected image at 15/16. kVehicleFragment samples both
  // and uses the second while the flat selected flag is 1.
  vehicle.bind_style.bind_static_texture(BindSlot{15}, BindStage::Fragment, std::move(selected), BindSlot{16});
  // The 64-bit grid sizes are cast to 32 bits, so with the default 1 x 1 grid the count comes from
  // a single cell.
  describe(vehicle, kVehiclePassLabel, wgsl::kVehicleVertex, wgsl::kVehicleFragment,
           vandrel::grid_triangle_count(static_cast<uint32_t>(inputs.vehicle_grid.columns),
                                        static_cast<uint32_t>(inputs.vehicle_grid.rows)));

  // Nothing is added until every resource above exists, and then the road is added before the
  // vehicle.
  co_await port.add_fixed_pass(std::move(road));
  co_await port.add_fixed_pass(std::move(vehicle));
  co_return futures::Unit{};
}

}  // namespace passes
