/*
 * The grid's index list: check the vertex counts, then walk every quad row by row and emit its six
 * indices.
 */
#include "zided_uruv/grid_indices.hpp"

#include "platform/fatal.hpp"

namespace zided_uruv {

std::vector<uint16_t> grid_indices16(uint32_t vertices_x, uint32_t vertices_y) {
  if (vertices_x < 2 || vertices_y < 2) platform::fatal("Invalid geometry");
  // Vertex numbers run up to count - 1, so exactly 65536 vertices still fit. For example, 256 x
  // 256 passes, while 257 x 256 = 65792 stops.
  if (uint64_t{vertices_x} * vertices_y > uint64_t{UINT16_MAX} + 1) platform::fatal_error_value("TryFromIntError(())");
  std::vector<uint16_t> indices;
  indices.reserve(size_t{6} * (vertices_x - 1) * (vertices_y - 1));
  for (uint32_t r = 0; r + 1 < vertices_y; ++r) {
    for (uint32_t c = 0; c + 1 < vertices_x; ++c) {
      const auto top = static_cast<uint16_t>(r * vertices_x + c);
      const auto below = static_cast<uint16_t>(top + vertices_x);
      // For vertices_x = 3, quad (0, 0) has top 0 and below 3, giving 0, 3, 1, 1, 3, 4.
      for (uint16_t index : {top, below, uint16_t(top + 1), uint16_t(top + 1), below, uint16_t(below + 1)}) {
        indices.push_back(index);
      }
    }
  }
  return indices;
}

}  // namespace zided_uruv
