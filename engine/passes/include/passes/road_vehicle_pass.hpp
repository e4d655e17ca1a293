#pragma once
// The road pass "vandrel" and the vehicle pass "vandrel_vehicle". The road is static and lies on the
// terrain; the vehicle's four vertices and its selection flags live in dynamic buffers that the
// vehicle's run loop rewrites, and which the vehicle pass only binds.
//
//   co_await passes::create_road_vehicle_pass(std::move(inputs), port);  // adds both passes

#include <cstdint>
#include <memory>

#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/port.hpp"
#include "frescoline/static_texture.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "noise/layered_noise.hpp"
#include "vandrel/png_image.hpp"
#include "vandrel/selected_uniform.hpp"
#include "zided_uruv/world_vertex.hpp"

namespace passes {

inline constexpr const char* kRoadPassLabel = "vandrel";
inline constexpr const char* kVehiclePassLabel = "vandrel_vehicle";

// The vehicle's selection uniform, as the vehicle's run loop writes it.
using SelectedUniform = vandrel::SelectedUniform;

struct VehicleGrid {
  uint64_t columns = 1;
  uint64_t rows = 1;
};

struct RoadVehicleInputs {
  std::shared_ptr<const frescoline::StaticTexture> lights;  // "terrain lights"
  frescoline::DynamicBuffer<SelectedUniform> selected;       // "selected"
  vandrel::PngImage road_image;
  vandrel::PngImage selected_image;
  vandrel::PngImage unselected_image;
  frescoline::DynamicBuffer<zided_uruv::WorldVertex> vehicle_geometry;  // "vehicle geometry"
  VehicleGrid vehicle_grid;
  noise::LayeredNoise noise;
  float meters_per_block = 0.0f;
};

// Creates the road's and the vehicle's resources and adds the road pass, then the vehicle pass, to the
// port. A texture that cannot be created is a fatal stop.
futures::Async<futures::Unit> create_road_vehicle_pass(RoadVehicleInputs inputs, frescoline::Port& port);

}  // namespace passes
