#pragma once
// Float-to-integer conversion without undefined behaviour: values beyond the integer's range give its
// nearest bound, NaN gives 0, everything else is truncated toward zero.

#include <cmath>
#include <concepts>
#include <limits>

namespace platform {

template <std::integral I>
I saturating_cast(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  // The largest integers are not exactly representable as doubles: compare against max + 1.
  if (value >= static_cast<double>(std::numeric_limits<I>::max()) + 1.0) return std::numeric_limits<I>::max();
  return static_cast<I>(value);
}

}  // namespace platform
