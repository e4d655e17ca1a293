/*
 * Tests saturating_cast from floating point to integers. Fractions truncate toward zero, values
 * out of range and infinities clamp to the target's limits, and NaN becomes 0.
 */
#include "platform/saturating_cast.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(SaturatingCastTest, TruncatesClampsAndMapsNaNToZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(platform::saturating_cast<uint8_t>(254.9f), 254);
  EXPECT_EQ(platform::saturating_cast<uint8_t>(300.0f), 255);
  EXPECT_EQ(platform::saturating_cast<uint8_t>(-3.5f), 0);
  // -2.7 truncates toward zero, giving -2 rather than -3.
  EXPECT_EQ(platform::saturating_cast<int16_t>(-2.7), -2);
  EXPECT_EQ(platform::saturating_cast<int32_t>(nan), 0);
  EXPECT_EQ(platform::saturating_cast<int32_t>(inf), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(platform::saturating_cast<int32_t>(-inf), std::numeric_limits<int32_t>::min());
  // 2^31 as a float is exactly one past int32's maximum.
  EXPECT_EQ(platform::saturating_cast<int32_t>(2147483648.0f), std::numeric_limits<int32_t>::max());
  // 1e30 is far above 2^64, about 1.8e19, so it clamps to uint64's maximum.
  EXPECT_EQ(platform::saturating_cast<uint64_t>(1e30), std::numeric_limits<uint64_t>::max());
}

}  // namespace
