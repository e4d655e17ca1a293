#pragma once
// Frame dumps in tests: a fresh working directory for a scope, FL_DUMP_FRAMEBUFFER=1 for a scope, and
// the images the dumps write there, read back whole with their pixels (0xAARRGGBB for BGRA targets).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frame/frame_dump.hpp"
#include "testkit/scoped_environment.hpp"

namespace frescoline::testing {

// Runs a test inside a fresh temporary directory and goes back to where it was afterwards.
class ScopedWorkingDirectory {
 public:
  ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "frame-dump-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    directory_ = pattern;
    std::filesystem::current_path(directory_);
  }
  ~ScopedWorkingDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  const std::filesystem::path& path() const { return directory_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

// Ports made in this scope dump their frames into a directory of their own.
struct DumpDirectory {
  ScopedWorkingDirectory directory;
  testkit::ScopedEnvironment dumps_on{kDumpFramebufferVariable, "1"};
};

inline constexpr size_t kTgaPrefixBytes = 35;  // header and image ID

struct TgaImage {
  std::vector<uint8_t> bytes;  // the whole file
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(uint32_t x, uint32_t y) const { return pixels.at(y * width + x); }
};

// Waits (up to 10 s) until the dump `name` is complete (as long as its header says), then reads it. The
// mapping callbacks write it on the device-polling thread after the frame.
inline TgaImage read_dump(const std::filesystem::path& name) {
  auto u16_at = [](const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  TgaImage image;
  for (;;) {
    std::ifstream file(name, std::ios::binary);
    image.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (image.bytes.size() >= kTgaPrefixBytes &&
        image.bytes.size() == kTgaPrefixBytes + 4 * size_t{u16_at(image.bytes, 12)} * u16_at(image.bytes, 14)) {
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << name << " was not written";
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  image.width = u16_at(image.bytes, 12);
  image.height = u16_at(image.bytes, 14);
  for (size_t at = kTgaPrefixBytes; at + 4 <= image.bytes.size(); at += 4) {
    image.pixels.push_back(uint32_t{image.bytes[at]} | uint32_t{image.bytes[at + 1]} << 8 |
                           uint32_t{image.bytes[at + 2]} << 16 | uint32_t{image.bytes[at + 3]} << 24);
  }
  return image;
}

}  // namespace frescoline::testing
