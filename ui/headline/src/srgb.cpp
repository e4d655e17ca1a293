#include "headline/srgb.hpp"

#include <bit>

#include "platform/srgb.hpp"
#include "platform/unit_byte.hpp"

namespace headline {

namespace {

uint8_t formula_byte(float linear) { return platform::unit_to_byte(platform::srgb_encode(linear)); }

// The smallest non-negative float whose formula byte is at least `byte`. Non-negative floats order
// like their bit patterns, so this is a binary search over the patterns from 0 up to 1.0 (which
// encodes to 255).
float find_threshold(uint8_t byte) {
  uint32_t low = 0;                              // formula byte below `byte`
  uint32_t high = std::bit_cast<uint32_t>(1.0f);  // formula byte at least `byte`
  while (high - low > 1) {
    const uint32_t middle = low + (high - low) / 2;
    if (formula_byte(std::bit_cast<float>(middle)) >= byte) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return std::bit_cast<float>(high);
}

}  // namespace

SrgbTables::SrgbTables() {
  for (uint32_t byte = 0; byte < 256; ++byte) {
    decode_[byte] = platform::srgb_decode(static_cast<uint8_t>(byte));
    decoded_alpha_[byte] = platform::unit_to_byte(decode_[byte]);
  }
  thresholds_[0] = 0.0f;
  for (uint32_t byte = 1; byte < 256; ++byte) thresholds_[byte] = find_threshold(static_cast<uint8_t>(byte));
  for (uint32_t i = 0; i <= kBuckets; ++i) {
    const float low_end = static_cast<float>(i) / static_cast<float>(kBuckets);
    uint32_t byte = 0;
    while (byte < 255 && low_end >= thresholds_[byte + 1]) ++byte;
    start_[i] = static_cast<uint8_t>(byte);
  }
}

const SrgbTables& SrgbTables::get() {
  static const SrgbTables tables;
  return tables;
}

}  // namespace headline
