/*
 * Checks that AnyValue holds a move-only value, reports its exact type, and is empty after take.
 */
#include "futures/any_value.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(AnyValueTest, HoldsMoveOnlyValuesAndKnowsTheirType) {
  futures::AnyValue any = futures::AnyValue::of(std::make_unique<int>(42));
  EXPECT_TRUE(any.is<std::unique_ptr<int>>());
  EXPECT_FALSE(any.is<int>());
  EXPECT_EQ(any.type(), typeid(std::unique_ptr<int>));
  // take moves the value out and resets the holder.
  std::unique_ptr<int> taken = any.take<std::unique_ptr<int>>();
  EXPECT_EQ(*taken, 42);
  EXPECT_FALSE(any.has_value());
}

TEST(AnyValueDeathTest, TakingTheWrongTypeIsFatal) {
  futures::AnyValue any = futures::AnyValue::of(std::string("text"));
  // The message names both types.
  EXPECT_DEATH(any.take<int>(), "AnyValue holds .* not ");
}

}  // namespace
