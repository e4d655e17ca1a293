#pragma once
// The vehicle as the rest of the program shares it: its state behind one mutex, selectable through
// the hover picking (missing_key::HoverTarget, name "sedan") and moved by its run loop. Each
// operation takes the mutex once and holds it only for the fields it touches; nothing else is
// locked meanwhile.

#include <memory>

#include "missing_key/hover_target.hpp"
#include "noise/layered_noise.hpp"
#include "platform/poison_mutex.hpp"
#include "vandrel/vehicle_state.hpp"

namespace vandrel {

inline constexpr const char* kVehicleName = "sedan";
inline constexpr const char* kVehicleLockPoisoned = "called `Result::unwrap()` on an `Err` value";

// What one step of the run loop leaves behind, read under the same lock as the step.
struct VehicleStep {
  float x = 0.0f;
  float y = 0.0f;
  float height = 0.0f;
  bool mousedown = false;
  bool selected = false;
};

class Vehicle final : public missing_key::HoverTarget {
 public:
  // At the road's far end (36, 350), unselected, on a copy of `noise`.
  static std::shared_ptr<Vehicle> create(const noise::LayeredNoise& noise);

  // The footprint, 2.1993 x 5.0 centred on the vehicle, at its ground height.
  std::vector<missing_key::WorldTarget> world_targets() const override;
  std::string name() const override;
  // Selected and pressed at once; the id is not used.
  bool press(uint16_t target_id) override;
  void release(uint16_t target_id) override;
  void deselect() override;
  bool is_selected() const override;

  // The run loop's step: moves, refreshes the ground height, and reads back what the loop needs.
  VehicleStep advance();
  // A copy of the whole state.
  VehicleState state() const;

 private:
  explicit Vehicle(VehicleState state) : state_(std::move(state)) {}

  mutable platform::PoisonMutex mutex_;
  VehicleState state_;
};

}  // namespace vandrel
