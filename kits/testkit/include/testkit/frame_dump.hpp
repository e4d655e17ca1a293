#pragma once
// Reading the frame dumps a port writes with FL_DUMP_FRAMEBUFFER=1 (frame_N.tga): an 18-byte TGA
// header, the 17-byte image ID, then width x height little-endian 0xAARRGGBB pixels, rows from the
// top. A dump is written after its frame, on another thread, so a file may still be incomplete.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace testkit {

struct FrameDump {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// None while the file is missing or shorter than its header says.
inline std::optional<FrameDump> read_frame_dump(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  constexpr size_t kPixelsAt = 18 + 17;
  if (bytes.size() < kPixelsAt) return std::nullopt;
  FrameDump dump;
  dump.width = bytes[12] | bytes[13] << 8;
  dump.height = bytes[14] | bytes[15] << 8;
  if (bytes.size() != kPixelsAt + 4u * dump.width * dump.height) return std::nullopt;
  for (size_t i = kPixelsAt; i < bytes.size(); i += 4) {
    dump.pixels.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
  }
  return dump;
}

inline int red(uint32_t p) { return p >> 16 & 0xFF; }
inline int green(uint32_t p) { return p >> 8 & 0xFF; }
inline int blue(uint32_t p) { return p & 0xFF; }
inline int alpha(uint32_t p) { return p >> 24; }

// Equal within `tolerance` per channel (a colour through an sRGB texture and an sRGB target may come
// back one step off).
inline bool near_colour(uint32_t p, uint32_t expected, int tolerance = 2) {
  return std::abs(red(p) - red(expected)) <= tolerance && std::abs(green(p) - green(expected)) <= tolerance &&
         std::abs(blue(p) - blue(expected)) <= tolerance && std::abs(alpha(p) - alpha(expected)) <= tolerance;
}

}  // namespace testkit
