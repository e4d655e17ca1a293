// The UI quad on an offscreen port: every framebuffer pixel shows the UI texture's texel at the same
// position, unfiltered, and a transparent texel leaves the world under it as it is. Read from the
// port's own frame dump.

#include "passes/ui_pass.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "frescoline/engine.hpp"
#include "frescoline/view.hpp"
#include "futures/block_on.hpp"
#include "testkit/temporary_directory.hpp"
#include "testkit/vulkan_driver.hpp"

namespace passes {
namespace {

constexpr uint16_t kWidth = 16;
constexpr uint16_t kHeight = 8;

// A different opaque colour per texel, from its column and row; the last column is transparent.
frescoline::BGRA8UnormPixelSRGB texel(uint16_t x, uint16_t y) {
  if (x == kWidth - 1) return {};
  return frescoline::BGRA8UnormPixelSRGB{static_cast<uint8_t>(16 * x), static_cast<uint8_t>(32 * y),
                                         static_cast<uint8_t>(255 - 8 * x), 255};
}

// The pixels of frame_1.tga once the port has written it whole (18-byte header, 17-byte image ID,
// then 0xAARRGGBB pixels): a dump is written after the frame, by the device's polling thread.
std::vector<uint32_t> first_frame_dump() {
  const size_t expected = 18 + 17 + 4u * kWidth * kHeight;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<unsigned char> bytes;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream file("frame_1.tga", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bytes.size() == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::vector<uint32_t> pixels;
  if (bytes.size() != expected) return pixels;
  for (size_t i = 18 + 17; i < bytes.size(); i += 4) {
    pixels.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
  }
  return pixels;
}

TEST(UiPassTest, EveryPixelShowsTheTexelAtItsOwnPosition) {
  testkit::TemporaryDirectory directory;
  directory.work_in();
  ::setenv("FL_DUMP_FRAMEBUFFER", "1", 1);  // read when the port is made
  auto made = futures::block_on(frescoline::Engine::create(
      frescoline::View::offscreen({kWidth, kHeight, 1.0}), {0.0f, 0.0f, 10.0f}));
  ::unsetenv("FL_DUMP_FRAMEBUFFER");
  ASSERT_TRUE(made);
  frescoline::Engine engine = std::move(made).value();
  testkit::keep_vulkan_driver_loaded();
  frescoline::FrameTexture ui = futures::block_on(frescoline::FrameTexture::create(
      engine.bound_device(), "headline render pass", kWidth, kHeight, frescoline::TextureOptions{}, texel));
  {
    auto port = engine.main_port_mut();
    futures::block_on(port->add_fixed_pass(ui_pass_descriptor(ui)));
    futures::block_on(port->render_frame());
  }
  const std::vector<uint32_t> pixels = first_frame_dump();
  ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
  for (uint16_t y = 0; y < kHeight; ++y) {
    for (uint16_t x = 0; x < kWidth; ++x) {
      // Over the clear colour (0, 0, 0, 0) an opaque texel blends to itself, a transparent one to nothing.
      EXPECT_EQ(pixels[y * kWidth + x], texel(x, y).packed()) << "at " << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace passes
