#pragma once
// Float to integer without undefined behaviour: truncates toward zero, clamps to the integer type's
// range, and turns NaN into 0. Every float-to-integer conversion of the program goes through here.

#include <cmath>
#include <concepts>
#include <limits>

namespace platform {

template <std::integral I, std::floating_point F>
constexpr I saturating_cast(F value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  // The float nearest the maximum can round up past it; anything at or above it saturates.
  if (value >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  return static_cast<I>(value);
}

}  // namespace platform
