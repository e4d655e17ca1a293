#pragma once
// How VecBuilder cuts the index range 0..n into contiguous slices, one task each.

#include <cstddef>
#include <cstdint>

namespace splitmill {

enum class SliceStrategy : uint8_t {
  Single = 0,      // one slice for the whole range
  Fixed = 1,       // k slices, or n one-element slices when n < k
  PerElement = 2,  // n one-element slices
  PerCore = 3,     // as Fixed with k times the configured processor count (at least one processor)
};

// The number of slices for n elements. No elements give no slices; k = 0 counts as 1.
size_t slice_count(size_t n, SliceStrategy strategy, size_t k, size_t processors);

struct SliceRange {
  size_t start = 0;  // inclusive
  size_t end = 0;    // exclusive
  friend bool operator==(const SliceRange&, const SliceRange&) = default;
};

// Slice i of `slices` over 0..n: n / slices elements each; the last slice also takes the remainder.
// A slice index that is not below `slices` (so any index of 0 slices) names no slice: a fatal stop
// ("slice {i} of {slices} does not exist").
SliceRange slice_range(size_t n, size_t slices, size_t i);

// The configured processor count, at least 1 (also when the system cannot tell).
size_t processor_count_at_least_one();

}  // namespace splitmill
