#include "headline/size.hpp"

#include <gtest/gtest.h>

namespace headline {
namespace {

TEST(SizeArithmetic, MaxSumsSaturateAndNeverFallBelowTheMinimum) {
  EXPECT_EQ(saturating_max_sum(0xFFF0, 0x20), 0xFFFF);
  EXPECT_EQ(saturating_max_sum(0xFFFF, 0xFFFF), 0xFFFF);
  EXPECT_EQ(saturating_max_sum(0xFFFE, 1), 0xFFFF);
  EXPECT_EQ(saturating_max_sum(0xFFFD, 1), 0xFFFE);
  EXPECT_EQ(max_sum_at_least(4, 6, 30), 30);
  EXPECT_EQ(max_sum_at_least(40, 6, 30), 46);
}

}  // namespace
}  // namespace headline
