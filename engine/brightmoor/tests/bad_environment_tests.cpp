// The program with broken assets or a broken machine: each case ends soon with a message that says
// what is wrong, never runs on without a world, never hangs and never crashes. A fatal stop writes
// its message and aborts; anything else that ends the program must end it with a non-zero status.
//
// Every run works two levels down in a temporary directory whose own assets folder (a copy of the
// repository's) is the lookup's last relative candidate, "../../assets", so a missing file is
// reported by its name there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.hpp"
#include "pngwrite/png_writer.hpp"
#include "testkit/temporary_directory.hpp"

namespace brightmoor {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Generous for a loaded machine: a failure comes within seconds of the start.
constexpr auto kRunLimit = std::chrono::seconds(90);

const fs::path kRepositoryAssets = fs::path(BRIGHTMOOR_SOURCE_DIR) / "assets";

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A working directory temp/a/b with a full copy of the assets in temp/assets, for a case to break.
class ScratchRun {
 public:
  ScratchRun() {
    fs::create_directories(directory_.path() / "a" / "b");
    fs::copy(kRepositoryAssets, assets(), fs::copy_options::recursive | fs::copy_options::skip_symlinks);
  }
  fs::path assets() const { return directory_.path() / "assets"; }
  fs::path working_directory() const { return directory_.path() / "a" / "b"; }

  test_support::ProgramEnd run(const std::vector<std::string>& environment = {}) const {
    test_support::RunningProgram program({"--auto-terminate", "5"}, environment, working_directory().string());
    return program.wait(kRunLimit);
  }

 private:
  testkit::TemporaryDirectory directory_{"brightmoor-bad"};
};

// Ended by itself, soon, and not as the timer ends it (status 0) nor by a crash; `message` on
// standard error.
void expect_clear_stop(const test_support::ProgramEnd& end, const std::string& message) {
  EXPECT_FALSE(end.timed_out) << "still running after the limit: a hang\n" << end.err;
  EXPECT_THAT(end.out, testing::Not(HasSubstr("AUTO_TERMINATE"))) << "it ran on without a world";
  if (end.signal) {
    EXPECT_EQ(*end.signal, SIGABRT) << "a crash, not a fatal stop:\n" << end.err;
    EXPECT_THAT(end.err, HasSubstr("fatal stop on thread"));
  } else {
    EXPECT_NE(end.exit_status, 0) << end.err;
  }
  EXPECT_THAT(end.err, HasSubstr(message));
}

struct BrokenAssets {
  const char* what;
  std::function<void(const fs::path& assets)> break_them;
  std::string message;
};

TEST(BadEnvironmentTest, BrokenAssetsStopTheProgramNamingTheFileOrTheFolder) {
  const BrokenAssets cases[] = {
      {"no assets folder anywhere", [](const fs::path& assets) { fs::remove_all(assets); },
       "called `Result::unwrap()` on an `Err` value: AssetsDirectoryNotFound(\"Assets directory '../../assets' "
       "does not exist. Current directory: '"},
      {"an assets folder without its marker", [](const fs::path& assets) { fs::remove(assets / "EXISTS"); },
       "AssetsDirectoryNotFound(\"Assets directory '../../assets' does not exist."},
      {"a missing texture", [](const fs::path& assets) { fs::remove(assets / "vandrel" / "Selected.png"); },
       "called `Result::unwrap()` on an `Err` value: FileNotFound(\"Neither '../../assets/vandrel/Selected.png' "
       "nor '../../assets/Selected.png' exist\")"},
      {"a truncated texture",
       [](const fs::path& assets) {
         const std::string road = read_file(assets / "vandrel" / "road.png");
         write_file(assets / "vandrel" / "road.png", road.substr(0, road.size() / 2));
       },
       "called `Result::unwrap()` on an `Err` value: DecodingError(\"unexpected end of file\") reading "
       "'../../assets/vandrel/road.png'"},
      {"an empty texture", [](const fs::path& assets) { write_file(assets / "vandrel" / "Unselected.png", ""); },
       "called `Result::unwrap()` on an `Err` value: DecodingError(\"unexpected end of file\") reading "
       "'../../assets/vandrel/Unselected.png'"},
      {"a texture that is not a PNG",
       [](const fs::path& assets) { write_file(assets / "vandrel" / "road.png", "GIF89a, not a PNG at all"); },
       "called `Result::unwrap()` on an `Err` value: DecodingError(\"Not a PNG file\") reading "
       "'../../assets/vandrel/road.png'"},
      {"an RGB texture without alpha",
       [](const fs::path& assets) {
         write_file(assets / "vandrel" / "road.png",
                    text_of(pngwrite::encode_png({4, 4, pngwrite::ColorType::Rgb, 8, false, {}},
                                                 std::vector<uint8_t>(4 * 4 * 3, 90))));
       },
       "assertion `left == right` failed: the texture '../../assets/vandrel/road.png' is RGBA\n  left: Rgb\n"
       " right: Rgba"},
      {"a 16-bit texture",
       [](const fs::path& assets) {
         write_file(assets / "vandrel" / "Selected.png",
                    text_of(pngwrite::encode_png({4, 4, pngwrite::ColorType::Rgba, 16, false, {}},
                                                 std::vector<uint8_t>(4 * 4 * 8, 200))));
       },
       "assertion `left == right` failed: the texture '../../assets/vandrel/Selected.png' has 8 bits per sample\n"
       "  left: Sixteen\n right: Eight"},
      {"a folder in a texture's place",
       [](const fs::path& assets) {
         fs::remove(assets / "vandrel" / "road.png");
         fs::create_directory(assets / "vandrel" / "road.png");
       },
       "message: \"Is a directory\" } reading '../../assets/vandrel/road.png'"},
      {"a missing font", [](const fs::path& assets) { fs::remove(assets / "tessaro" / "PostGrotesk-Bold.otf"); },
       "called `Result::unwrap()` on an `Err` value: FileNotFound(\"Neither '../../assets/tessaro/PostGrotesk-Bold.otf' "
       "nor '../../assets/PostGrotesk-Bold.otf' exist\")"},
      {"a damaged font",
       [](const fs::path& assets) {
         const std::string font = read_file(assets / "tessaro" / "PostGrotesk-Book.otf");
         write_file(assets / "tessaro" / "PostGrotesk-Book.otf", font.substr(0, font.size() / 2));
       },
       "the font file '../../assets/tessaro/PostGrotesk-Book.otf' is not a font that can be read"},
  };
  for (const BrokenAssets& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchRun scratch;
    c.break_them(scratch.assets());
    expect_clear_stop(scratch.run(), c.message);
  }
}

TEST(BadEnvironmentTest, AMissingGpuLibraryNamesItAndTheSetUp) {
  ScratchRun scratch;
  const test_support::ProgramEnd end = scratch.run({"BRIGHTMOOR_WEBGPU_LIBRARY=/nonexistent/libwebgpu_wrapper.so"});
  expect_clear_stop(end, "cannot load the GPU library /nonexistent/libwebgpu_wrapper.so (");
  EXPECT_THAT(end.err, HasSubstr("); run ./scripts/setup.sh to install it"));
}

// Without a Vulkan driver the GPU library could offer a software or null adapter of its own; the
// program refuses it and says what to install.
TEST(BadEnvironmentTest, WithoutAVulkanDeviceTheProgramStopsSayingWhatToInstall) {
  ScratchRun scratch;
  const test_support::ProgramEnd end =
      scratch.run({"VK_ICD_FILENAMES=/nonexistent/icd.json", "VK_DRIVER_FILES=/nonexistent/icd.json"});
  expect_clear_stop(end, "no Vulkan adapter");
  EXPECT_THAT(end.err, HasSubstr("./scripts/setup.sh installs"));
  EXPECT_THAT(end.out, testing::Not(HasSubstr("now up to 1 passes"))) << "something was drawn without a device";
}

TEST(BadEnvironmentTest, WithoutADisplayTheProgramStopsSayingSo) {
  ScratchRun scratch;
  expect_clear_stop(scratch.run({"DISPLAY=", "WAYLAND_DISPLAY="}),
                    "is there a display? set DISPLAY or WAYLAND_DISPLAY, or run under xvfb-run");
}

}  // namespace
}  // namespace brightmoor
