#pragma once
// Frame dumps for tests: FL_DUMP_FRAMEBUFFER=1 and a fresh working directory for the test's lifetime,
// and the images the dumps write there, read back as pixels (0xAARRGGBB for BGRA targets).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace frescoline::testing {

class DumpDirectory {
 public:
  DumpDirectory() {
    char pattern[] = "/tmp/brightmoor-dumps-XXXXXX";
    directory_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    ::setenv("FL_DUMP_FRAMEBUFFER", "1", 1);
  }
  ~DumpDirectory() {
    ::unsetenv("FL_DUMP_FRAMEBUFFER");
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  const std::filesystem::path& path() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

struct TgaImage {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(uint32_t x, uint32_t y) const { return pixels.at(y * width + x); }
};

// Waits (up to 10 s) until the dump `name` is complete, then reads it. The mapping callbacks write it
// on the device-polling thread after the frame.
inline TgaImage read_dump(const std::string& name) {
  constexpr size_t kHeaderAndId = 35;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<unsigned char> bytes;
  for (;;) {
    std::ifstream file(name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bytes.size() >= kHeaderAndId) {
      size_t width = bytes[12] | bytes[13] << 8;
      size_t height = bytes[14] | bytes[15] << 8;
      if (bytes.size() == kHeaderAndId + 4 * width * height) break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << name << " was not written";
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  TgaImage image;
  image.width = static_cast<uint16_t>(bytes[12] | bytes[13] << 8);
  image.height = static_cast<uint16_t>(bytes[14] | bytes[15] << 8);
  for (size_t at = kHeaderAndId; at + 3 < bytes.size(); at += 4) {
    image.pixels.push_back(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                           uint32_t{bytes[at + 3]} << 24);
  }
  return image;
}

}  // namespace frescoline::testing
