/*
 * Tests load_png_texture end to end with files in a temporary assets directory: a good RGBA file
 * loads into packed pixels, and each kind of failure kills the process with its own message.
 */
#include "vandrel/load_png_texture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "captured_stderr.hpp"
#include "futures/block_on.hpp"
#include "png_fixtures.hpp"
#include "testkit/temporary_directory.hpp"

namespace vandrel {
namespace {

using namespace vandrel::test_support;

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An assets directory in a working directory of its own.
class LoadPngTextureTest : public testing::Test {
 protected:
  void SetUp() override {
    // Makes the temporary directory the working directory, so the relative assets/ paths resolve
    // inside it.
    assets_.work_in();
    assets_.write_file("assets/EXISTS");
  }
  testkit::TemporaryDirectory assets_{"vandrel"};
};

TEST_F(LoadPngTextureTest, LoadsTheComponentsImageFromTheAssetsDirectory) {
  const std::vector<uint8_t> rgba = patterned_rgba(6, 4);
  assets_.write_file("assets/vandrel/road.png", text_of(pngwrite::encode_rgba8(6, 4, rgba)));
  ledgerline_test::CapturedStdout captured;
  // The name is looked up under assets/vandrel, and the printed count is 6 x 4 = 24 pixels.
  PngImage image = futures::block_on(load_png_texture("road.png"));
  EXPECT_THAT(captured.finish(), testing::HasSubstr("file is 6 x 4 = 24\n"));
  EXPECT_EQ(image.width, 6);
  EXPECT_EQ(image.pixels, packed(rgba));
}

using LoadPngTextureDeathTest = LoadPngTextureTest;

TEST_F(LoadPngTextureDeathTest, EveryFailureIsAFatalStopThatSaysWhy) {
  // A file that is not there ends with the assets-directory error shown, which names
  // '../../assets'.
  EXPECT_DEATH(futures::block_on(load_png_texture("missing.png")),
               "called `Result::unwrap\\(\\)` on an `Err` value: AssetsDirectoryNotFound\\(\"Assets directory "
               "'../../assets' does not exist");
  assets_.write_file("assets/vandrel/rgb.png",
                     text_of(pngwrite::encode_png({2, 2, pngwrite::ColorType::Rgb, 8, false, {}}, std::vector<uint8_t>(12, 7))));
  EXPECT_DEATH(futures::block_on(load_png_texture("rgb.png")),
               "assertion `left == right` failed: the texture 'assets/vandrel/rgb.png' is RGBA\n  left: Rgb\n right: Rgba");
  // Six bytes, shorter than the eight-byte signature, so the decoder runs out of input.
  assets_.write_file("assets/vandrel/short.png", "\x89PNG\r\n");
  EXPECT_DEATH(futures::block_on(load_png_texture("short.png")),
               "called `Result::unwrap\\(\\)` on an `Err` value: DecodingError\\(\"unexpected end of file\"\\) "
               "reading 'assets/vandrel/short.png'");
  // Found, but a folder: the read fails with the system's error.
  std::filesystem::create_directories(assets_.path() / "assets" / "vandrel" / "folder.png");
  EXPECT_DEATH(futures::block_on(load_png_texture("folder.png")),
               "called `Result::unwrap\\(\\)` on an `Err` value: .*Is a directory.* reading 'assets/vandrel/folder.png'");
}

}  // namespace
}  // namespace vandrel
