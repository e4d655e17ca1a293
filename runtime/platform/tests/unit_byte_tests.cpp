/*
 * Tests byte conversions. round_to_byte rounds halves away from zero, clamps to 0..255 and turns
 * NaN into 0. unit_to_byte does the same for a value on a 0..1 scale, where 1.0 maps to 255.
 */
#include "platform/unit_byte.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using platform::round_to_byte;
using platform::unit_to_byte;

TEST(RoundToByte, RoundsHalvesAwayFromZeroAndCaps) {
  struct Case {
    float value;
    uint8_t byte;
  };
  const Case cases[] = {
      {0.5f, 1},   {1.5f, 2},     {2.5f, 3},   {0.49999997f, 0}, {254.49998f, 254}, {254.5f, 255},
      {255.0f, 255}, {300.0f, 255}, {-0.4f, 0}, {-7.0f, 0},       {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 255}};
  for (const Case& c : cases) EXPECT_EQ(round_to_byte(c.value), c.byte) << c.value;
}

TEST(UnitToByte, RoundsAndSaturates) {
  struct Case {
    float value;
    uint8_t byte;
  };
  const Case cases[] = {{0.0f, 0},   {-0.2f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0}, {0.2198f, 56},
                        {1.0f, 255}, {1.7f, 255}, {2.5f / 255.0f, 3} /* a tie goes away from zero */};
  for (const Case& c : cases) EXPECT_EQ(unit_to_byte(c.value), c.byte) << c.value;
}

}  // namespace
