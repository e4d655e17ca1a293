/*
 * Reads and writes PNGs through libpng's simplified API and a PNG writer, and compares pictures
 * with goldens. matches_golden first clears stale output files. In update mode it writes the
 * golden; otherwise it reads the golden, checks its size and builds a difference picture. When
 * anything is out of tolerance, it writes the actual picture and the difference picture. Every
 * failure comes back as a message, not as an exception or a stop.
 */
#include "goldenimage/golden_image.hpp"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "pngwrite/png_writer.hpp"

namespace goldenimage {

namespace {

// Reading decodes straight into the pixels: they are 0xAARRGGBB words, so in memory (little-endian)
// each is the bytes B, G, R, A.
constexpr uint32_t kMemoryFormat = PNG_FORMAT_BGRA;

png_image blank_image() {
  png_image image;
  // libpng's simplified API expects a zeroed png_image with only version set before a read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

uint32_t channel(uint32_t pixel, uint32_t shift) { return (pixel >> shift) & 0xFF; }

uint32_t largest_channel_difference(uint32_t a, uint32_t b) {
  uint32_t largest = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t x = channel(a, shift);
    const uint32_t y = channel(b, shift);
    // All four channels count, alpha included.
    largest = std::max(largest, x > y ? x - y : y - x);
  }
  return largest;
}

// The golden dimmed to grey where the pixels agree, magenta where they do not.
Picture difference_picture(const Picture& golden, const Picture& actual, uint8_t tolerance, size_t& differing) {
  // Sized by the golden; the caller has already made sure both pictures have the same dimensions.
  Picture diff{golden.width, golden.height, std::vector<uint32_t>(golden.pixels.size())};
  differing = 0;
  for (size_t i = 0; i < golden.pixels.size(); ++i) {
    const uint32_t g = golden.pixels[i];
    if (largest_channel_difference(g, actual.pixels[i]) > tolerance) {
      diff.pixels[i] = 0xFFFF00FF;
      ++differing;
    } else {
      // The average of red, green and blue, weighted by alpha and quartered: an opaque white
      // golden pixel gives 255 * 255 / 255 / 4 = 63, and a fully transparent one gives black.
      const uint32_t grey = (channel(g, 16) + channel(g, 8) + channel(g, 0)) / 3 * channel(g, 24) / 255 / 4;
      diff.pixels[i] = 0xFF000000 | grey << 16 | grey << 8 | grey;
    }
  }
  return diff;
}

std::filesystem::path beside(const std::filesystem::path& directory, std::string_view name, std::string_view suffix) {
  return directory / (std::string(name) + std::string(suffix));
}

}  // namespace

std::optional<std::string> write_png(const std::filesystem::path& path, const Picture& picture) {
  try {
    pngwrite::write_argb32_file(path.string(), picture.width, picture.height, picture.pixels);
  } catch (const std::exception& error) {
    // Exceptions from the writer are turned into the returned reason.
    return "cannot write " + path.string() + ": " + error.what();
  }
  return std::nullopt;
}

std::optional<Picture> read_png(const std::filesystem::path& path, std::string& error) {
  png_image image = blank_image();
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = std::string("cannot read ") + path.string() + ": " + image.message;
    // The image is freed on each failure path before returning.
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = kMemoryFormat;
  Picture picture{image.width, image.height, std::vector<uint32_t>(size_t{image.width} * image.height)};
  // The row stride is width * 4 bytes, so rows are packed with no padding.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), static_cast<png_int_32>(image.width * 4),
                             nullptr)) {
    error = std::string("cannot decode ") + path.string() + ": " + image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

bool updating_goldens() {
  const char* value = std::getenv("BRIGHTMOOR_UPDATE_GOLDENS");
  // Only the exact value 1 turns updating on.
  return value != nullptr && std::string_view(value) == "1";
}

::testing::AssertionResult matches_golden(const std::filesystem::path& directory, std::string_view name,
                                          const Picture& picture, uint8_t tolerance) {
  const std::filesystem::path golden_path = beside(directory, name, ".png");
  const std::filesystem::path actual_path = beside(directory, name, ".actual.png");
  const std::filesystem::path diff_path = beside(directory, name, ".diff.png");
  std::error_code ignored;
  // Leftovers from an earlier failing run are removed first, ignoring errors such as a missing
  // file, so the files beside the golden reflect only this comparison.
  std::filesystem::remove(actual_path, ignored);
  std::filesystem::remove(diff_path, ignored);

  if (updating_goldens()) {
    // In update mode nothing is compared; the golden is overwritten and the check passes unless
    // the write fails.
    if (auto failure = write_png(golden_path, picture)) return ::testing::AssertionFailure() << *failure;
    return ::testing::AssertionSuccess() << "wrote " << golden_path.string();
  }

  std::string error;
  const std::optional<Picture> golden = read_png(golden_path, error);
  // Every failure writes the actual picture and adds where it went, or why it could not be
  // written.
  const auto failure_with_actual = [&](const std::string& reason) {
    auto result = ::testing::AssertionFailure() << reason;
    if (auto failure = write_png(actual_path, picture)) return result << "; " << *failure;
    return result << "; the picture is in " << actual_path.string()
                  << " (BRIGHTMOOR_UPDATE_GOLDENS=1 makes it the golden)";
  };
  if (!golden) return failure_with_actual(error);
  // The size check comes before the pixel comparison, which indexes both pictures by the golden's
  // pixel count.
  if (golden->width != picture.width || golden->height != picture.height) {
    return failure_with_actual("golden " + golden_path.string() + " is " + std::to_string(golden->width) + " x " +
                               std::to_string(golden->height) + ", the picture " + std::to_string(picture.width) +
                               " x " + std::to_string(picture.height));
  }
  size_t differing = 0;
  const Picture diff = difference_picture(*golden, picture, tolerance, differing);
  if (differing == 0) return ::testing::AssertionSuccess();
  auto result = failure_with_actual(std::to_string(differing) + " pixels differ from " + golden_path.string() +
                                    " by more than " + std::to_string(tolerance));
  // The diff is written only when some pixel differs by more than the tolerance.
  if (auto failure = write_png(diff_path, diff)) return result << "; " << *failure;
  return result << "; differences marked in " << diff_path.string();
}

}  // namespace goldenimage
