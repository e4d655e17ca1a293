#pragma once
// The bake's patch of the cell a ray is in. Rays mostly step into a neighbouring cell, so the patch
// moves by one row or column, reading four new heights instead of sixteen. After every move the
// patch is exactly what HeightPatch(softmap, col, row) would build for the new cell.

#include <cstdint>

#include "zided_uruv/height_patch.hpp"
#include "zided_uruv/softmap.hpp"

namespace zided_uruv {

class PatchCache {
 public:
  // Starts with the patch of (col, row); the softmap must outlive the cache.
  PatchCache(const Softmap& softmap, uint16_t col, uint16_t row);

  // Makes the patch cover (col, row), which must lie in the grid, and returns it.
  const HeightPatch& cover(uint16_t col, uint16_t row);
  const HeightPatch& patch() const { return patch_; }

 private:
  void move_down();
  void move_up();
  void move_right();
  void move_left();
  void rebuild(uint16_t col, uint16_t row);

  const Softmap* softmap_;
  HeightPatch patch_;
};

}  // namespace zided_uruv
