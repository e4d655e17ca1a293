/*
 * Tests for the golden-image helpers. write_png and read_png must round-trip straight-alpha pixels
 * exactly and must name the file when reading fails. matches_golden compares a picture with
 * <directory>/<name>.png: a difference of up to 2 per channel still matches and leaves no files,
 * while a larger difference, a missing golden or another size fails and writes <name>.actual.png,
 * plus <name>.diff.png with each differing pixel marked 0xFFFF00FF. A later match removes those
 * files, and BRIGHTMOOR_UPDATE_GOLDENS makes the call write the golden instead.
 */
#include "goldenimage/golden_image.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace goldenimage {
namespace {

class GoldenImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One directory per test name, so tests never see each other's goldens; removing it first
    // clears what an interrupted earlier run left.
    directory_ = std::filesystem::path(::testing::TempDir()) /
                 ("goldenimage_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    // Cleared so an update switch in the user's environment cannot turn the comparisons into
    // writes.
    unsetenv("BRIGHTMOOR_UPDATE_GOLDENS");
  }
  void TearDown() override {
    unsetenv("BRIGHTMOOR_UPDATE_GOLDENS");
    std::filesystem::remove_all(directory_);
  }

  // 3 x 2: opaque colours, a translucent one and transparent black.
  static Picture sample() { return Picture{3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80123456, 0x00000000, 0xFFFFFFFF}}; }

  std::filesystem::path directory_;
};

TEST_F(GoldenImageTest, PngKeepsEveryByteOfStraightAlphaPixels) {
  const Picture picture = sample();
  ASSERT_EQ(write_png(directory_ / "p.png", picture), std::nullopt);
  std::string error;
  const std::optional<Picture> read = read_png(directory_ / "p.png", error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->width, 3u);
  EXPECT_EQ(read->height, 2u);
  EXPECT_EQ(read->pixels, picture.pixels);
}

TEST_F(GoldenImageTest, ReadingAMissingOrBrokenFileSaysWhy) {
  std::string error;
  EXPECT_FALSE(read_png(directory_ / "none.png", error).has_value());
  EXPECT_NE(error.find("none.png"), std::string::npos) << error;
  // Text that is not a PNG, so a decode failure, like a missing file, must name the file.
  std::FILE* file = std::fopen((directory_ / "broken.png").c_str(), "w");
  std::fputs("not a png", file);
  std::fclose(file);
  EXPECT_FALSE(read_png(directory_ / "broken.png", error).has_value());
  EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
}

TEST_F(GoldenImageTest, AgreementWithinTheToleranceLeavesNoFilesBehind) {
  ASSERT_EQ(write_png(directory_ / "g.png", sample()), std::nullopt);
  Picture near = sample();
  // 0x80123456 becomes 0x82133558: alpha and blue move by 2, red and green by 1, with no carry
  // between channels.
  near.pixels[3] += 0x02010102;  // every channel within 2
  EXPECT_TRUE(matches_golden(directory_, "g", near));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "g.actual.png"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "g.diff.png"));
}

TEST_F(GoldenImageTest, ADifferenceWritesTheActualPictureAndMarksThePixel) {
  ASSERT_EQ(write_png(directory_ / "g.png", sample()), std::nullopt);
  Picture off = sample();
  // Pixel 4 was transparent black; only blue moves, by 3, one past the 2 that the previous test
  // stays within.
  off.pixels[4] = 0x00000003;  // blue off by 3
  const ::testing::AssertionResult result = matches_golden(directory_, "g", off);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("1 pixels differ"), std::string::npos) << result.message();

  std::string error;
  const std::optional<Picture> actual = read_png(directory_ / "g.actual.png", error);
  ASSERT_TRUE(actual.has_value()) << error;
  EXPECT_EQ(actual->pixels, off.pixels);
  const std::optional<Picture> diff = read_png(directory_ / "g.diff.png", error);
  ASSERT_TRUE(diff.has_value()) << error;
  for (size_t i = 0; i < diff->pixels.size(); ++i) {
    // Only the differing pixel, index 4, carries the marker colour.
    EXPECT_EQ(diff->pixels[i] == 0xFFFF00FF, i == 4) << i;
  }

  // Once the picture agrees again, the leftovers of the failure go away.
  EXPECT_TRUE(matches_golden(directory_, "g", sample()));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "g.actual.png"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "g.diff.png"));
}

TEST_F(GoldenImageTest, AMissingGoldenOrAnotherSizeFailsWithThePictureWritten) {
  EXPECT_FALSE(matches_golden(directory_, "missing", sample()));
  EXPECT_TRUE(std::filesystem::exists(directory_ / "missing.actual.png"));

  ASSERT_EQ(write_png(directory_ / "g.png", sample()), std::nullopt);
  // The message gives the golden's size first, then the picture's.
  const ::testing::AssertionResult result = matches_golden(directory_, "g", Picture{1, 1, {0xFF000000}});
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("is 3 x 2, the picture 1 x 1"), std::string::npos)
      << result.message();
  EXPECT_TRUE(std::filesystem::exists(directory_ / "g.actual.png"));
}

TEST_F(GoldenImageTest, TheUpdateSwitchWritesTheGolden) {
  setenv("BRIGHTMOOR_UPDATE_GOLDENS", "1", 1);
  // No new.png exists, yet the call passes because it writes the golden; the call after it,
  // without the switch, compares against that file.
  EXPECT_TRUE(matches_golden(directory_, "new", sample()));
  unsetenv("BRIGHTMOOR_UPDATE_GOLDENS");
  EXPECT_TRUE(matches_golden(directory_, "new", sample()));
}

}  // namespace
}  // namespace goldenimage
