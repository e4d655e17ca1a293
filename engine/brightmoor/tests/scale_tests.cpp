// The program on a high-density X11 desktop: this suite runs on an X server of its own whose resources
// say "Xft.dpi: 192" (scripts/with_x_server.sh --xft-dpi 192). The 640 x 480-point window is then
// 1280 x 960 pixels, and so are the frames and the UI layer drawn into them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "program_run.hpp"
#include "testkit/frame_dump.hpp"
#include "testkit/temporary_directory.hpp"

namespace brightmoor {
namespace {

// The overlay is laid out in the UI layer's pixels: a 1280 x 960 layer draws it as many pixels large
// as a 640 x 480 one does, where a 640 x 480 layer stretched over the frame would double it.
TEST(ProgramAtScale2, FramesAndTheUiLayerHaveTwiceThePixelsOfThePoints) {
  testkit::TemporaryDirectory directory;
  std::filesystem::create_directory_symlink(std::filesystem::path(BRIGHTMOOR_SOURCE_DIR) / "assets",
                                            directory.path() / "assets");
  test_support::RunningProgram program({"--auto-terminate", "4"}, {"FL_DUMP_FRAMEBUFFER=1"}, directory.path().string());
  const test_support::ProgramEnd end = program.wait(std::chrono::seconds(90));
  ASSERT_FALSE(end.timed_out);
  EXPECT_EQ(end.exit_status, 0) << end.err;

  test_support::FrameDumps dumps(directory.path());
  const std::optional<test_support::FrameDumps::Numbered> last = dumps.latest();
  ASSERT_TRUE(last) << "no frame dumped";
  const testkit::FrameDump& frame = last->dump;
  ASSERT_EQ(frame.width, 1280);
  ASSERT_EQ(frame.height, 960);
  EXPECT_TRUE(test_support::is_terrain_green(frame.at(640, 480))) << std::hex << frame.at(640, 480);

  // At scale 1 the box is about 560 x 121 pixels in the corner of the 640 x 480 frame.
  const std::optional<test_support::OverlayBox> box = test_support::overlay_box(frame);
  ASSERT_TRUE(box) << "no overlay in the bottom-right corner of frame " << last->number;
  EXPECT_NEAR(1280 - box->left, 560, 40);
  EXPECT_NEAR(960 - box->top, 121, 20);
}

}  // namespace
}  // namespace brightmoor
