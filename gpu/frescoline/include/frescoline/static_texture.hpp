#pragma once
// A texture created once with its pixels ("{label}_static"), format Bgra8UnormSrgb, usable as a
// texture binding; with option byte 3 set it carries the full mip chain, built on the CPU.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frescoline/bound_device.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/texture_pixels.hpp"
#include "futures/async.hpp"

namespace frescoline {

inline constexpr const char* kStaticTextureSuffix = "_static";

struct StaticTexture {
  TextureCell texture;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t mip_levels = 1;

  // The height follows from the pixel count. A width of 0 ("attempt to divide by zero"), a height
  // above 65535 or a pixel count that is not a multiple of the width ("Slice length must match width
  // * height") is a fatal stop, and so are no pixels at all ("texture \"{label}_static\" of 5 x 0
  // pixels has a side of 0") and a side larger than the device's largest 2-D texture side, found
  // before any work on the pixels.
  static futures::Async<StaticTexture> create(BoundDevice bound_device, std::string debug_label, uint16_t width,
                                              std::vector<BGRA8UnormPixelSRGB> pixels, TextureOptions options);
  // Pixels from an initializer of (x, y), row by row; a side of 0 or one larger than the device's
  // largest stops before the initializer is called.
  static futures::Async<StaticTexture> create_with(
      BoundDevice bound_device, std::string debug_label, uint16_t width, uint16_t height, TextureOptions options,
      const std::function<BGRA8UnormPixelSRGB(uint16_t, uint16_t)>& initializer);

  void fmt(platform::DebugFormatter& f) const;
};

// The height of `pixel_count` pixels in rows of `width`, with the checks above.
uint16_t static_texture_height(uint16_t width, size_t pixel_count);

}  // namespace frescoline
