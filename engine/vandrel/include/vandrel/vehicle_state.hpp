#pragma once
// The vehicle: where it stands, the ground under it, its selection flags, and the four vertices of
// its quad. It drives slowly towards smaller y, 0.03 world units per step, and keeps going past the
// grid's edge (the noise clamps, so the ground there is the edge row's).

#include <array>
#include <cstdint>

#include "noise/layered_noise.hpp"
#include "zided_uruv/world_vertex.hpp"

namespace vandrel {

inline constexpr uint32_t kVehicleColumns = 1;  // the vehicle is one quad
inline constexpr uint32_t kVehicleRows = 1;
inline constexpr float kVehicleWidth = 2.1993f;     // along x
inline constexpr float kVehicleDepth = 5.0f;        // along y
inline constexpr float kVehicleHalfWidth = 1.09965f;
inline constexpr float kVehicleHalfDepth = 2.5f;
inline constexpr float kVehicleStep = -0.03f;       // added to y once per step
inline constexpr float kVehicleLift = 1.0f;         // its vertices stand this far above the ground

// The vehicle's shared state (the run loop and the hover picking share it behind one mutex).
struct VehicleState {
  float x = 36.0f;       // ground-plane centre
  float y = 350.0f;
  float height = 0.0f;   // the ground at (x, y), refreshed by each step
  noise::LayeredNoise noise = noise::startup_noise();
  uint16_t id = 0;       // the target id
  bool selected = false;
  bool mousedown = false;
};

// One step of the run loop: y += -0.03, then the ground height at the new position.
void move_vehicle(VehicleState& state);

// The quad's corners (x -+ 1.09965, y -+ 2.5) in grid order, each 1.0 above the ground under it on
// the given noise: (c x 2.1993 + x) - 1.09965 and (r x 5.0 + y) - 2.5 for vertex k = 2r + c.
std::array<zided_uruv::WorldVertex, 4> vehicle_vertices(const noise::LayeredNoise& noise, float x, float y);

}  // namespace vandrel
