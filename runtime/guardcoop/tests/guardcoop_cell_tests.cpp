#include "guardcoop/guardcoop_cell.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using guardcoop::GuardcoopCell;

TEST(GuardcoopCellTest, MayTravelThroughOtherThreadsAndBeDestroyedAtHome) {
  auto alive = std::make_shared<int>(1);
  using Cell = GuardcoopCell<std::shared_ptr<int>>;
  auto cell = std::make_unique<Cell>(alive);
  // Another thread moves it in and back out, and uses the value on the way; the emptied cells it
  // drops there carry nothing to check.
  std::thread visitor([&] {
    Cell carried(std::move(*cell));
    *carried.get() += 1;
    cell = std::make_unique<Cell>(std::move(carried));
  });
  visitor.join();
  EXPECT_EQ(*alive, 2);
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
