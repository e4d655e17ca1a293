#pragma once
// Vertex layouts and the grid meshes of the passes (quads row by row, x fastest).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace frescoline {

// Every field is one 32-bit float: field i is read at shader location i, byte offset 4 x i.
struct VertexLayout {
  std::vector<std::string> fields;

  VertexLayout& add_field(std::string name) {
    fields.push_back(std::move(name));
    return *this;
  }
  uint64_t array_stride() const { return 4 * fields.size(); }
  friend bool operator==(const VertexLayout&, const VertexLayout&) = default;
};

struct GridPosition {
  uint32_t column = 0;
  uint32_t row = 0;
  friend bool operator==(const GridPosition&, const GridPosition&) = default;
};

// Vertex i of a grid of quads_x x quads_y quads; past the last row is a fatal stop ("Index out of bounds").
GridPosition grid_vertex_position(uint32_t quads_x, uint32_t quads_y, uint32_t i);
// Six indices per quad; fewer than two vertices on a side is a fatal stop ("Invalid geometry"), and
// so is a count past 32 bits ("attempt to multiply with overflow").
uint32_t grid_index_count(uint32_t vertices_x, uint32_t vertices_y);
// The vertex that index k names: each quad is (top-left, bottom-left, top-right) and (top-right,
// bottom-left, bottom-right). Outside the grid is a fatal stop ("Index out of bounds"), and so is a
// vertex number past 32 bits ("attempt to multiply with overflow", "attempt to add with overflow").
uint32_t grid_index(uint32_t vertices_x, uint32_t vertices_y, uint32_t k);

}  // namespace frescoline
