#pragma once
// The vehicle's selection uniform as the "selected" buffer holds it: 8 bytes, each flag a u32 1 or 0.

#include <cstdint>

namespace vandrel {

struct SelectedUniform {
  uint32_t mousedown = 0;
  uint32_t vehicle_is_selected = 0;
  friend bool operator==(const SelectedUniform&, const SelectedUniform&) = default;
};
static_assert(sizeof(SelectedUniform) == 8);

}  // namespace vandrel
