#pragma once
// The four grid lines a patch of cell `centre` reads along one axis: centre - 1 .. centre + 2,
// clamped into 0 .. size - 1.

#include <algorithm>
#include <array>
#include <cstdint>

namespace zided_uruv::detail {

inline std::array<uint32_t, 4> neighbourhood(uint32_t centre, uint32_t size) {
  return {centre == 0 ? 0 : centre - 1, centre, std::min(centre + 1, size - 1), std::min(centre + 2, size - 1)};
}

}  // namespace zided_uruv::detail
