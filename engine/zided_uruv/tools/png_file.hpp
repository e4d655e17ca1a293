#pragma once
// Writes 8-bit RGBA PNG files with libpng.

#include <cstdint>
#include <span>
#include <string>

namespace zided_uruv_tools {

// Writes `texels` (packed 0xAARRGGBB, row by row) as a width x height RGBA PNG at `path`. Returns an
// empty text on success, else what went wrong.
std::string write_png(const std::string& path, std::span<const uint32_t> texels, uint32_t width, uint32_t height);

}  // namespace zided_uruv_tools
