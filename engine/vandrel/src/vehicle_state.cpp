/*
 * Steps the vehicle forward along y over the noise surface and builds its quad's four corner
 * vertices, each lifted kVehicleLift above the ground.
 */
#include "vandrel/vehicle_state.hpp"

#include "noise/float_exactness.hpp"

namespace vandrel {

void move_vehicle(VehicleState& state) {
  state.y = state.y + kVehicleStep;
  state.height = state.noise.sample_bilinear(state.x, state.y);
}

std::array<zided_uruv::WorldVertex, 4> vehicle_vertices(const noise::LayeredNoise& noise, float x, float y) {
  std::array<zided_uruv::WorldVertex, 4> vertices;
  for (uint32_t k = 0; k < vertices.size(); ++k) {
    const float c = static_cast<float>(k % (kVehicleColumns + 1));
    const float r = static_cast<float>(k / (kVehicleColumns + 1));
    // For k = 0 this is x + -kVehicleHalfWidth, the same corner world_targets gives; k = 3 is the
    // opposite corner.
    const float vx = (c * kVehicleWidth + x) + -kVehicleHalfWidth;
    const float vy = (r * kVehicleDepth + y) + -kVehicleHalfDepth;
    vertices[k] = {vx, vy, noise.sample_bilinear(vx, vy) + kVehicleLift};
  }
  return vertices;
}

}  // namespace vandrel
