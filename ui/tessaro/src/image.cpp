/*
 * Reports an out-of-range pixel coordinate as a fatal stop, naming x when it is past the width and
 * y otherwise.
 */
#include "tessaro/image.hpp"

#include <string>

#include "platform/fatal.hpp"

namespace tessaro {

void Image::out_of_bounds(uint32_t x, uint32_t y) const {
  if (x >= width_) platform::fatal("x out of bounds: " + std::to_string(x) + " < " + std::to_string(width_));
  platform::fatal("y out of bounds: " + std::to_string(y) + " < " + std::to_string(height_));
}

}  // namespace tessaro
