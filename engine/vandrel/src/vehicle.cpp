/*
 * Keeps the vehicle's state behind a mutex that every method locks for its whole body. Input calls
 * set or clear the selection flags, advance moves the vehicle one step and returns a snapshot, and
 * world_targets reports the rectangle the vehicle covers.
 */
#include "vandrel/vehicle.hpp"

namespace vandrel {

std::shared_ptr<Vehicle> Vehicle::create(const noise::LayeredNoise& noise) {
  VehicleState state;
  state.noise = noise;
  return std::shared_ptr<Vehicle>(new Vehicle(std::move(state)));
}

std::vector<missing_key::WorldTarget> Vehicle::world_targets() const {
  auto locked = mutex_.lock(kVehicleLockPoisoned);
  // The same corner as the quad's first vertex, (x - 1.09965, y - 2.5).
  return {missing_key::WorldTarget{state_.x + -kVehicleHalfWidth, state_.y + -kVehicleHalfDepth, kVehicleWidth,
                                   kVehicleDepth, state_.height, state_.id}};
}

std::string Vehicle::name() const { return kVehicleName; }

bool Vehicle::press(uint16_t) {
  auto locked = mutex_.lock(kVehicleLockPoisoned);
  state_.selected = true;
  state_.mousedown = true;
  return true;
}

void Vehicle::release(uint16_t) {
  auto locked = mutex_.lock(kVehicleLockPoisoned);
  // Only mousedown is cleared, so the vehicle stays selected until deselect.
  state_.mousedown = false;
}

void Vehicle::deselect() {
  auto locked = mutex_.lock(kVehicleLockPoisoned);
  state_.selected = false;
}

bool Vehicle::is_selected() const {
  auto locked = mutex_.lock(kVehicleLockPoisoned);
  return state_.selected;
}

VehicleStep Vehicle::advance() {
  auto locked = mutex_.lock(kVehicleLockPoisoned);
  move_vehicle(state_);
  // The move and the read happen under one lock, so the returned step never mixes values from two
  // moves.
  return {state_.x, state_.y, state_.height, state_.mousedown, state_.selected};
}

VehicleState Vehicle::state() const {
  auto locked = mutex_.lock(kVehicleLockPoisoned);
  return state_;
}

}  // namespace vandrel
