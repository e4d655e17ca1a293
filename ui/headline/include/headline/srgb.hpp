#pragma once
// The canvas's sRGB tables. Canvas colours are sRGB-encoded bytes with a straight alpha; blending
// happens in linear light.
//
// Two forms give the same bytes: the formula form (platform/srgb.hpp with platform/unit_byte.hpp),
// which is the definition, and the table form the canvas uses: decode is a 256-entry table of the
// formula's values, and encode-then-round is a search among the 255 linear values at which the rounded
// byte steps up, found from the formula form itself.

#include <array>
#include <cstdint>

#include "platform/saturating_cast.hpp"

namespace headline {

// The table form.
class SrgbTables {
 public:
  // The process's tables, built on first use from the formula form.
  static const SrgbTables& get();

  float decode(uint8_t byte) const { return decode_[byte]; }

  // platform::unit_to_byte(platform::srgb_encode(linear)) for every linear value a blend can produce.
  uint8_t encode_to_byte(float linear) const {
    uint32_t byte = start_[bucket(linear)];
    while (byte < 255 && linear >= thresholds_[byte + 1]) ++byte;
    return static_cast<uint8_t>(byte);
  }

  // platform::unit_to_byte(decode(byte)): the alpha a blend of a fully transparent colour leaves behind.
  uint8_t decoded_alpha_byte(uint8_t byte) const { return decoded_alpha_[byte]; }

  // The smallest linear value whose encoded byte is at least `byte` (1..255).
  float threshold(uint8_t byte) const { return thresholds_[byte]; }

 private:
  // Buckets of 1/4096: multiplying by a power of two is exact, so the bucket of a value is its exact
  // floor and the bucket's first byte never lies above the value's byte.
  static constexpr uint32_t kBuckets = 4096;
  static uint32_t bucket(float linear) {
    const float scaled = linear * static_cast<float>(kBuckets);
    if (scaled >= static_cast<float>(kBuckets)) return kBuckets;
    return platform::saturating_cast<uint32_t>(scaled);  // negative and NaN: 0
  }

  SrgbTables();

  std::array<float, 256> decode_{};
  std::array<float, 256> thresholds_{};  // [0] unused
  std::array<uint8_t, kBuckets + 1> start_{};
  std::array<uint8_t, 256> decoded_alpha_{};
};

}  // namespace headline
