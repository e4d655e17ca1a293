#pragma once
// A CPU-side texture of any texel type, built in parallel slices from a function of each texel's
// column and row, and read through a VTexture view that checks its bounds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "futures/async.hpp"
#include "platform/fatal.hpp"
#include "splitmill/vec_builder.hpp"
#include "taskloom/priority.hpp"

namespace frescoline {

// Slice tasks per processor: enough to balance uneven texels across the pool.
inline constexpr size_t kSoftwareTextureSlicesPerCore = 16;

template <class Texel>
class VTexture;

template <class Texel>
class SoftwareTexture {
 public:
  using Initializer = std::function<Texel(uint16_t, uint16_t)>;

  // Texel i is the initializer's value at (i mod width, i div width). A width of 0 is a fatal stop.
  static futures::Async<SoftwareTexture> create_with(uint16_t width, uint16_t height, Initializer initializer) {
    if (width == 0) platform::fatal("attempt to calculate the remainder with a divisor of zero");
    std::function<Texel(size_t)> element = [width, initializer = std::move(initializer)](size_t i) {
      return initializer(static_cast<uint16_t>(i % width), static_cast<uint16_t>(i / width));
    };
    auto building = splitmill::build_vec<Texel>(size_t{width} * height, splitmill::SliceStrategy::PerCore,
                                                kSoftwareTextureSlicesPerCore, taskloom::Priority::Unknown, element);
    std::vector<Texel> texels = co_await building;
    co_return SoftwareTexture(std::move(texels), width, height);
  }

  VTexture<Texel> view() const { return VTexture<Texel>(*this); }
  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  const std::vector<Texel>& texels() const { return texels_; }

 private:
  SoftwareTexture(std::vector<Texel> texels, uint16_t width, uint16_t height)
      : texels_(std::move(texels)), width_(width), height_(height) {}

  std::vector<Texel> texels_;
  uint16_t width_;
  uint16_t height_;
};

template <class Texel>
class VTexture {
 public:
  explicit VTexture(const SoftwareTexture<Texel>& texture) : texture_(&texture) {}

  const Texel& texel(uint16_t x, uint16_t y) const {
    if (!(x < texture_->width() && y < texture_->height())) {
      platform::fatal("assertion failed: index.x < self.width && index.y < self.height");
    }
    return texture_->texels()[size_t{y} * texture_->width() + x];
  }

 private:
  const SoftwareTexture<Texel>* texture_;
};

}  // namespace frescoline
