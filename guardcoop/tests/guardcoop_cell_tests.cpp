/*
 * Checks that a GuardcoopCell may be moved through another thread and destroyed on its own thread,
 * and that destroying it on another thread is fatal.
 */
#include "guardcoop/guardcoop_cell.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace {

using guardcoop::GuardcoopCell;

TEST(GuardcoopCellTest, MayTravelThroughOtherThreadsAndBeDestroyedAtHome) {
  auto alive = std::make_shared<int>(1);
  std::optional<GuardcoopCell<std::shared_ptr<int>>> cell;
  cell.emplace(alive);
  // Another thread moves it in and back out, and uses the value on the way.
  std::thread visitor([&] {
    GuardcoopCell<std::shared_ptr<int>> carried(std::move(*cell));
    *carried.get() += 1;
    // The cells destroyed on the visitor thread, here and when the lambda ends, are moved-from
    // ones, and the test expects that to be allowed.
    cell.reset();
    cell.emplace(std::move(carried));
  });
  visitor.join();
  EXPECT_EQ(*alive, 2);
  // One count is held by alive and one by the value back in cell.
  EXPECT_EQ(alive.use_count(), 2);
  cell.reset();
  EXPECT_EQ(alive.use_count(), 1);
}

TEST(GuardcoopCellDeathTest, DestroyedOnAnotherThreadStopsBeforeTheValueIsTouched) {
  EXPECT_DEATH(
      {
        auto cell = std::make_unique<GuardcoopCell<int>>(5);
        std::thread other([&] { cell.reset(); });
        other.join();
      },
      "assertion `left == right` failed: Drop GuardcoopCell from incorrect thread\n  left: [0-9]+\n right: [0-9]+");
}

}  // namespace
