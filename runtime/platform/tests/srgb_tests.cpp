#include "platform/srgb.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/unit_byte.hpp"

namespace {

using platform::srgb_decode;
using platform::srgb_encode;
using platform::unit_to_byte;

// The encoding curve in double precision with the exact constants.
double reference_encode(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

TEST(Srgb, CurvesFollowTheTransferFunction) {
  // decode inverts the exact encoding curve.
  for (uint32_t byte = 0; byte < 256; ++byte) {
    EXPECT_NEAR(reference_encode(srgb_decode(static_cast<uint8_t>(byte))), byte / 255.0, 1e-6) << byte;
  }
  for (int step = 0; step <= 4096; ++step) {
    const float linear = static_cast<float>(step) / 4096.0f;
    EXPECT_NEAR(srgb_encode(linear), reference_encode(linear), 1e-6) << linear;
  }
  EXPECT_EQ(srgb_decode(0), 0.0f);
  EXPECT_EQ(srgb_decode(255), 1.0f);
  EXPECT_EQ(srgb_encode(0.0f), 0.0f);
  EXPECT_EQ(unit_to_byte(srgb_encode(1.0f)), 255);
}

// The canvas leaves the colour of a fully transparent blend as it was because of this.
TEST(Srgb, EveryByteComesBackThroughDecodeAndEncode) {
  for (uint32_t byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(unit_to_byte(srgb_encode(srgb_decode(static_cast<uint8_t>(byte)))), byte);
  }
}

// encode takes the linear segment strictly below the cut-off; the cut-off float itself goes through
// the curve, whose value there differs from the segment's in the eighth digit and gives the same byte.
TEST(Srgb, TheCutOffTakesTheCurveAndTheSameByteAsTheSegment) {
  const float cut_off = 0.0031308f;
  const float below = std::nextafter(cut_off, 0.0f);
  EXPECT_EQ(srgb_encode(below), below * 12.92f);
  EXPECT_EQ(srgb_encode(cut_off), 1.055f * std::pow(cut_off, 0.41666666f) - 0.055f);
  EXPECT_NE(srgb_encode(cut_off), cut_off * 12.92f);
  EXPECT_EQ(unit_to_byte(srgb_encode(cut_off)), 10);
  EXPECT_EQ(unit_to_byte(cut_off * 12.92f), 10);
}

}  // namespace
