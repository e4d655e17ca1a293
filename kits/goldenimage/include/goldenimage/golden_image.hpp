#pragma once
// Golden images for picture tests: a test draws a picture, and `matches_golden` compares it with a
// PNG committed beside the tests, allowing a small difference per channel. When they differ it writes
// the picture as <name>.actual.png and a difference image as <name>.diff.png beside the golden (the
// golden dimmed to grey, every pixel out of tolerance in magenta), so a person can look.
//
// Setting the environment variable BRIGHTMOOR_UPDATE_GOLDENS=1 makes every comparison write its
// picture as the new golden instead (and pass); review the PNGs before committing them.
//
// Pictures are 0xAARRGGBB pixels (sRGB bytes, straight alpha), the canvas's format; PNGs are 8-bit
// RGBA.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace goldenimage {

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // row after row, `width` pixels each
};

// Writes the picture as a PNG; on failure returns the reason.
std::optional<std::string> write_png(const std::filesystem::path& path, const Picture& picture);

// Reads a PNG into a picture; on failure returns the reason in `error`.
std::optional<Picture> read_png(const std::filesystem::path& path, std::string& error);

// True when BRIGHTMOOR_UPDATE_GOLDENS is set to 1.
bool updating_goldens();

// Compares `picture` with <directory>/<name>.png: the same size, and every channel of every pixel
// within `tolerance`.
::testing::AssertionResult matches_golden(const std::filesystem::path& directory, std::string_view name,
                                          const Picture& picture, uint8_t tolerance = 2);

}  // namespace goldenimage
