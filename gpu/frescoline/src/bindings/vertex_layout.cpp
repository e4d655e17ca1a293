#include "frescoline/vertex_layout.hpp"

#include "platform/fatal.hpp"

namespace frescoline {

GridPosition grid_vertex_position(uint32_t quads_x, uint32_t quads_y, uint32_t i) {
  uint64_t per_row = uint64_t{quads_x} + 1;
  GridPosition position{static_cast<uint32_t>(i % per_row), static_cast<uint32_t>(i / per_row)};
  if (position.row > quads_y) platform::fatal("Index out of bounds");
  return position;
}

namespace {

// Index arithmetic in 32 bits, as index buffers hold it: a result that does not fit would name
// another vertex, so it stops instead.
uint32_t multiply(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) platform::fatal("attempt to multiply with overflow");
  return product;
}

uint32_t add(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) platform::fatal("attempt to add with overflow");
  return sum;
}

}  // namespace

uint32_t grid_index_count(uint32_t vertices_x, uint32_t vertices_y) {
  if (vertices_x < 2 || vertices_y < 2) platform::fatal("Invalid geometry");
  return multiply(multiply(6, vertices_x - 1), vertices_y - 1);
}

uint32_t grid_index(uint32_t vertices_x, uint32_t vertices_y, uint32_t k) {
  if (vertices_x == 0) platform::fatal("attempt to subtract with overflow");
  uint32_t quads_per_row = vertices_x - 1;
  if (quads_per_row == 0) platform::fatal("attempt to calculate the remainder with a divisor of zero");
  uint32_t quad = k / 6, corner = k % 6;
  uint32_t r = quad / quads_per_row, s = quad % quads_per_row;
  if (r >= vertices_y) platform::fatal("Index out of bounds");
  // Corners (column offset, row offset): top-left, bottom-left, top-right, top-right, bottom-left,
  // bottom-right.
  static constexpr uint32_t kColumn[6] = {0, 0, 1, 1, 0, 1};
  static constexpr uint32_t kRow[6] = {0, 1, 0, 0, 1, 1};
  uint32_t column = s + kColumn[corner], row = r + kRow[corner];
  if (column >= vertices_x || row >= vertices_y) platform::fatal("Index out of bounds");
  return add(multiply(row, vertices_x), column);
}

}  // namespace frescoline
