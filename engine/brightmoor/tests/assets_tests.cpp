// The repository's assets as the program finds them when started from the repository's root (as
// scripts/run.sh starts it): the textures the build draws and the fonts the set-up installs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "captured_stderr.hpp"
#include "futures/block_on.hpp"
#include "path_finder/find_asset.hpp"
#include "vandrel/load_png_texture.hpp"

namespace brightmoor {
namespace {

// Each test moves the whole process's working directory to the source root; SetUp keeps the
// previous directory in saved_ and TearDown restores it, so later tests in the same binary resolve
// relative paths as before.
class RepositoryAssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(BRIGHTMOOR_SOURCE_DIR);
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  vandrel::PngImage load(const std::string& file) {
    ledgerline_test::CapturedStdout quiet;  // the decoder's lines
    // block_on drives the asynchronous load to its end on this thread, so decoding finishes while
    // `quiet` still holds standard output.
    return futures::block_on(vandrel::load_png_texture(file));
  }

  std::filesystem::path saved_;
};

TEST_F(RepositoryAssetsTest, EveryAssetIsInItsComponentsFolder) {
  const std::pair<const char*, const char*> assets[] = {
      {"vandrel", "road.png"},
      {"vandrel", "Selected.png"},
      {"vandrel", "Unselected.png"},
      {"tessaro", "IBMPlexMono-Text.otf"},
      {"tessaro", "PostGrotesk-Book.otf"},
      {"tessaro", "PostGrotesk-Bold.otf"},
  };
  for (const auto& [component, file] : assets) {
    path_finder::AssetPathResult found = futures::block_on(path_finder::find_asset(component, file));
    // An assertion, not an expectation: the checks below read found.value(), which needs a found
    // path.
    ASSERT_TRUE(found) << platform::debug_string(found.error()) << " (scripts/setup.sh installs the fonts)";
    EXPECT_EQ(found.value(), std::filesystem::path("assets") / component / file);
    if (std::string(component) == "tessaro") {
      std::ifstream font(found.value(), std::ios::binary);
      // Four zero bytes to start, so a file shorter than four bytes leaves zeros that match
      // neither OpenType signature ("OTTO" or 00 01 00 00).
      std::string magic(4, '\0');
      font.read(magic.data(), 4);
      EXPECT_TRUE(magic == "OTTO" || magic == std::string("\0\1\0\0", 4)) << file << " is no OpenType font";
    }
  }
}

TEST_F(RepositoryAssetsTest, TheRoadReadsTheSameForwardAndBackward) {
  vandrel::PngImage road = load("road.png");
  const uint32_t height = road.height();
  // At least two rows are needed for one pair to compare.
  ASSERT_GT(height, 1u);
  // Row y is compared with row height-1-y over the upper half; with an odd height, say 5, rows 0
  // and 1 meet rows 4 and 3, and the middle row 2 is never checked.
  for (uint32_t y = 0; y < height / 2; ++y) {
    for (uint32_t x = 0; x < road.width; ++x) {
      ASSERT_EQ(road.pixels[y * road.width + x], road.pixels[(height - 1 - y) * road.width + x]) << x << ", " << y;
    }
  }
}

TEST_F(RepositoryAssetsTest, TheSelectedVehicleIsTheUnselectedOneOutlined) {
  vandrel::PngImage unselected = load("Unselected.png");
  vandrel::PngImage selected = load("Selected.png");
  ASSERT_EQ(selected.width, unselected.width);
  ASSERT_EQ(selected.pixels.size(), unselected.pixels.size());
  size_t outline = 0;
  for (size_t i = 0; i < selected.pixels.size(); ++i) {
    if (selected.pixels[i] == unselected.pixels[i]) continue;
    // Any pixel that differs must have had alpha 0 in the unselected image, so the outline only
    // adds to transparent surroundings.
    EXPECT_EQ(unselected.pixels[i] >> 24, 0u) << "only transparent pixels change, at " << i;
    ++outline;
  }
  // More than a twentieth of the pixels must change; for 4096 pixels that is at least 205.
  EXPECT_GT(outline, selected.pixels.size() / 20);
  // The corners stay transparent; the headlights are in the top rows: the front is at the top.
  EXPECT_EQ(unselected.pixels.front() >> 24, 0u);
  const uint32_t headlight = vandrel::pack_rgba(255, 245, 190, 255);
  // The first 16 rows, in row-major order; the headlight colour must occur there and nowhere
  // after.
  const size_t top_rows = size_t{unselected.width} * 16;
  EXPECT_NE(std::find(unselected.pixels.begin(), unselected.pixels.begin() + top_rows, headlight),
            unselected.pixels.begin() + top_rows);
  EXPECT_EQ(std::find(unselected.pixels.begin() + top_rows, unselected.pixels.end(), headlight), unselected.pixels.end());
}

}  // namespace
}  // namespace brightmoor
