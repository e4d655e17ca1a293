/*
 * Death tests for the fatal-stop helpers: each one writes a single formatted line to stderr and
 * then aborts, and fatal also names the calling thread. A last test checks that is_unwinding is
 * true only during exception propagation.
 */
#include "platform/fatal.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/thread.hpp"

namespace {

TEST(FatalDeathTest, WritesTheMessageAndTheThreadNameThenAborts) {
  EXPECT_DEATH(
      {
        auto thread = platform::spawn_thread("fatal-thread", [] { platform::fatal("Observer cancelled"); });
        thread.value().join();
      },
      "^fatal stop on thread \"fatal-thread\": Observer cancelled\n$");
}

TEST(FatalDeathTest, UnreachableMissingAndErrorValueForms) {
  EXPECT_DEATH(platform::fatal_unreachable("Invalid state"), "internal error: entered unreachable code: Invalid state\n");
  // With an empty message, the ": message" suffix is left off entirely.
  EXPECT_DEATH(platform::fatal_unreachable(""), ": internal error: entered unreachable code\n");
  EXPECT_DEATH(platform::fatal_missing_value(), "called `Option::unwrap\\(\\)` on a `None` value\n");
  EXPECT_DEATH(platform::fatal_error_value("Timeout"), "called `Result::unwrap\\(\\)` on an `Err` value: Timeout\n");
}

TEST(FatalDeathTest, AssertEqualFormShowsBothSides) {
  EXPECT_DEATH(platform::fatal_assert_eq("3", "1", "Drop GuardcoopCell from incorrect thread"),
               "assertion `left == right` failed: Drop GuardcoopCell from incorrect thread\n  left: 3\n right: 1\n");
}

TEST(FatalTest, UnwindingIsSeenOnlyWhileAnExceptionPropagates) {
  struct Probe {
    bool* seen;
    // The destructor records is_unwinding at the moment it runs. So the same probe reports false
    // on a normal scope exit and true when the throw destroys it.
    ~Probe() { *seen = platform::is_unwinding(); }
  };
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
