#pragma once
// The 16-bit index buffer of a rectangular grid mesh of vertices_x x vertices_y vertices (vertex
// number row x vertices_x + column), in the GPU middleware's grid order: quads row by row, each as
// (c, r), (c, r + 1), (c + 1, r) and (c + 1, r), (c, r + 1), (c + 1, r + 1).

#include <cstdint>
#include <vector>

namespace zided_uruv {

// 6 x (vertices_x - 1) x (vertices_y - 1) indices. Fewer than two vertices along a side is a fatal
// stop ("Invalid geometry"), and so is a vertex number beyond 16 bits ("called `Result::unwrap()` on
// an `Err` value: TryFromIntError(())").
std::vector<uint16_t> grid_indices16(uint32_t vertices_x, uint32_t vertices_y);

}  // namespace zided_uruv
