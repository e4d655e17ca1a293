/*
 * Does layout length arithmetic on 16 bits, where sums for minimums wrap and sums for maximums
 * saturate at kUnbounded.
 */
#include "headline/size.hpp"

#include <algorithm>

#include "platform/fatal.hpp"

namespace headline {

void Dimension::check(uint16_t length) const {
  if (length < min) platform::fatal("assertion failed: layout_dimension >= self.min");
  if (length > max) platform::fatal("assertion failed: layout_dimension <= self.max");
}

// Brings a length into the range; if min exceeds max, min wins.
uint16_t Dimension::clamp(uint16_t length) const { return std::max(min, std::min(max, length)); }

uint16_t saturating_max_sum(uint16_t a, uint16_t b) {
  uint32_t sum = uint32_t{a} + uint32_t{b};
  return sum >= kUnbounded ? kUnbounded : static_cast<uint16_t>(sum);
}

uint16_t max_sum_at_least(uint16_t a, uint16_t b, uint16_t min) { return std::max(saturating_max_sum(a, b), min); }

uint16_t min_sum(uint16_t a, uint16_t b) { return static_cast<uint16_t>(a + b); }

// Gives the length left after use, never below zero: remainder(10, 16) is 0.
uint16_t remainder(uint16_t length, uint16_t used) { return length > used ? static_cast<uint16_t>(length - used) : 0; }

// One layout unit is two pixels; the product wraps like min_sum.
uint16_t layout_units_to_pixels(uint16_t units) { return static_cast<uint16_t>(units * 2); }

}  // namespace headline
