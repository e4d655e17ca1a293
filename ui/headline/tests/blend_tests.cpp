#include "headline/blend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "headline/srgb.hpp"
#include "platform/srgb.hpp"
#include "platform/unit_byte.hpp"

namespace headline {
namespace {

TEST(SrgbTables, DecodeTableHoldsTheFormulaValues) {
  const SrgbTables& tables = SrgbTables::get();
  for (uint32_t byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(tables.decode(static_cast<uint8_t>(byte)), platform::srgb_decode(static_cast<uint8_t>(byte))) << byte;
  }
  EXPECT_EQ(tables.decode(0), 0.0f);
  EXPECT_EQ(tables.decode(255), 1.0f);
}

// Every linear value a blend can produce is a mix of two decoded bytes by a decoded alpha byte below
// 255 (an opaque colour is stored without blending). The table form must encode each of them to the
// byte the formula form gives.
TEST(SrgbTables, EncodeGivesTheFormulaByteForEveryBlendableValue) {
  const SrgbTables& tables = SrgbTables::get();
  uint64_t mismatches = 0;
  for (uint32_t alpha = 0; alpha < 255; ++alpha) {
    const float a = tables.decode(static_cast<uint8_t>(alpha));
    for (uint32_t d = 0; d < 256; ++d) {
      for (uint32_t s = 0; s < 256; ++s) {
        const float linear = blend_mix(tables.decode(static_cast<uint8_t>(d)), tables.decode(static_cast<uint8_t>(s)), a);
        const uint8_t expected = platform::unit_to_byte(platform::srgb_encode(linear));
        if (tables.encode_to_byte(linear) != expected && ++mismatches <= 5) {
          ADD_FAILURE() << "d " << d << " s " << s << " alpha " << alpha << ": table "
                        << int{tables.encode_to_byte(linear)} << ", formula " << int{expected};
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(SrgbTables, ThresholdsAreWhereTheFormulaByteStepsUp) {
  const SrgbTables& tables = SrgbTables::get();
  for (uint32_t byte = 1; byte < 256; ++byte) {
    const float threshold = tables.threshold(static_cast<uint8_t>(byte));
    const float below = std::nextafter(threshold, 0.0f);
    EXPECT_EQ(platform::unit_to_byte(platform::srgb_encode(threshold)), byte);
    EXPECT_EQ(platform::unit_to_byte(platform::srgb_encode(below)), byte - 1);
    EXPECT_EQ(tables.encode_to_byte(threshold), byte);
    EXPECT_EQ(tables.encode_to_byte(below), byte - 1);
  }
  // Values outside 0..1 (rounding can leave a mix a hair above 1) stay in range.
  EXPECT_EQ(tables.encode_to_byte(-0.5f), 0);
  EXPECT_EQ(tables.encode_to_byte(1.0000001f), 255);
  EXPECT_EQ(tables.encode_to_byte(7.0f), 255);
}

TEST(BlendPixel, GivesTheRuleResults) {
  struct Case {
    const char* what;
    uint32_t destination;
    uint32_t colour;
    uint32_t result;
  };
  const Case cases[] = {
      // a = decode(128) = 0.2158: red encode(a) = 128, alpha round(255 * a * a) = 12, not 128.
      {"half red over transparent black", 0x00000000, 0x80FF0000, 0x0C800000},
      {"opaque replaces everything, alpha included", 0x80FFFFFF, 0xFF123456, 0xFF123456},
      {"opaque over opaque", 0xFF000000, 0xFFEAEFEF, 0xFFEAEFEF},
      // alpha a * a + (1 - a) * 1 = 0.8308 -> 212
      {"half white over opaque black", 0xFF000000, 0x80FFFFFF, 0xD4808080},
      {"transparent over transparent black", 0x00000000, 0x00FFFFFF, 0x00000000},
      {"transparent over opaque keeps it", 0xFF1C1408, 0x00FFFFFF, 0xFF1C1408},
      // the destination alpha is decoded and not encoded again: decode(128) * 255 = 55
      {"transparent over half white decodes its alpha", 0x80FFFFFF, 0x00000000, 0x37FFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blend_pixel(c.destination, c.colour), c.result) << c.what;
    EXPECT_EQ(blend_pixel_formula(c.destination, c.colour), c.result) << c.what;
  }
}

// The whole pixel, the transparent fast path and the alpha included, against the formula form: every
// pair of alpha bytes, with the colour channels spread over their range.
TEST(BlendPixel, TableFormMatchesTheFormulaForm) {
  uint32_t state = 12345;
  const auto next_byte = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
  };
  for (uint32_t source_alpha = 0; source_alpha < 256; ++source_alpha) {
    for (uint32_t destination_alpha = 0; destination_alpha < 256; ++destination_alpha) {
      for (int i = 0; i < 4; ++i) {
        const uint32_t destination = destination_alpha << 24 | next_byte() << 16 | next_byte() << 8 | next_byte();
        const uint32_t colour = source_alpha << 24 | next_byte() << 16 | next_byte() << 8 | next_byte();
        ASSERT_EQ(blend_pixel(destination, colour), blend_pixel_formula(destination, colour))
            << std::hex << colour << " over " << destination;
      }
    }
  }
}

}  // namespace
}  // namespace headline
