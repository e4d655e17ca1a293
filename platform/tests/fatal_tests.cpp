/*
 * Death tests run each fatal form in a child process and match its standard-error output. A probe
 * destructor checks is_unwinding both outside exception propagation and during it.
 */
#include "platform/fatal.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/thread.hpp"

namespace {

TEST(FatalDeathTest, WritesTheMessageAndTheThreadNameThenAborts) {
  // The pattern is anchored at both ends, so nothing else may reach standard error, and the name
  // must come from the spawned thread.
  EXPECT_DEATH(
      {
        auto thread = platform::spawn_thread("fatal-thread", [] { platform::fatal("Observer cancelled"); });
        thread.value().join();
      },
      "^fatal stop on thread \"fatal-thread\": Observer cancelled\n$");
}

TEST(FatalDeathTest, UnreachableForm) {
  EXPECT_DEATH(platform::fatal_unreachable("Invalid state"), "internal error: entered unreachable code: Invalid state\n");
}

TEST(FatalDeathTest, AssertEqualFormShowsBothSides) {
  EXPECT_DEATH(platform::fatal_assert_eq("3", "1", "Drop GuardcoopCell from incorrect thread"),
               "assertion `left == right` failed: Drop GuardcoopCell from incorrect thread\n  left: 3\n right: 1\n");
}

TEST(FatalTest, UnwindingIsSeenOnlyWhileAnExceptionPropagates) {
  struct Probe {
    bool* seen;
    ~Probe() { *seen = platform::is_unwinding(); }
  };
  // Starts true so that the plain scope has to reset it to false.
  bool seen = true;
  { Probe probe{&seen}; }
  EXPECT_FALSE(seen);
  try {
    Probe probe{&seen};
    throw std::runtime_error("unwind");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(seen);
}

}  // namespace
