/*
 * Plans how n elements are cut into slices: slice_count picks how many slices a strategy gives,
 * and slice_range gives slice i an equal share of n, with the last slice also taking the
 * remainder.
 */
#include "splitmill/slice_plan.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/fatal.hpp"
#include "platform/processor_count.hpp"

namespace splitmill {

size_t slice_count(size_t n, SliceStrategy strategy, size_t k, size_t processors) {
  if (n == 0) return 0;
  k = std::max<size_t>(k, 1);
  switch (strategy) {
    case SliceStrategy::Single: return 1;
    case SliceStrategy::Fixed: return std::min(n, k);
    case SliceStrategy::PerElement: return n;
    case SliceStrategy::PerCore: {
      size_t per_core = std::max<size_t>(processors, 1);
      // When k times processors would overflow size_t, the total saturates at the maximum instead
      // of wrapping, and the min with n still bounds the count.
      size_t total = k > std::numeric_limits<size_t>::max() / per_core ? std::numeric_limits<size_t>::max() : k * per_core;
      return std::min(n, total);
    }
  }
  return 1;
}

SliceRange slice_range(size_t n, size_t slices, size_t i) {
  // Past the last slice the range would lie beyond n, and 0 slices would divide by zero.
  if (i >= slices) platform::fatal("slice " + std::to_string(i) + " of " + std::to_string(slices) + " does not exist");
  size_t length = n / slices;
  // For example, n=10 over 3 slices gives length 3, so slice 2 is {6, 10}.
  return SliceRange{length * i, i + 1 == slices ? n : length * (i + 1)};
}

size_t processor_count_at_least_one() { return std::max<size_t>(platform::configured_processor_count().value_or(1), 1); }

}  // namespace splitmill
