/*
 * Tests Instant, a point in time held as whole seconds plus a nanosecond part below one billion.
 * The tests cover that now never goes backwards, that ordering compares seconds then nanoseconds,
 * and that checked addition and saturating subtraction work. Conversion to steady_clock and the
 * debug text are checked too.
 */
#include "platform/instant.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/debug_format.hpp"

namespace {

using platform::Duration;
using platform::Instant;
using namespace std::chrono_literals;

TEST(InstantTest, NowNeverGoesBackwards) {
  Instant previous = Instant::now();
  for (int i = 0; i < 1000; ++i) {
    Instant next = Instant::now();
    ASSERT_LE(previous, next);
    // The nanosecond part must stay below one second; any carry belongs in the seconds.
    ASSERT_LT(next.nanos, 1'000'000'000u);
    previous = next;
  }
}

TEST(InstantTest, OrdersBySecondsThenNanoseconds) {
  EXPECT_LT((Instant{1, 999'999'999}), (Instant{2, 0}));
  EXPECT_LT((Instant{2, 0}), (Instant{2, 1}));
  EXPECT_EQ((Instant{2, 1}), (Instant{2, 1}));
}

TEST(InstantTest, CheckedAddCarriesAndRefusesOverflow) {
  struct Case {
    Instant start;
    Duration add;
    std::optional<Instant> expected;
  };
  const int64_t max_secs = std::numeric_limits<int64_t>::max();
  // 1.5 s plus 700 ms gives 1,200,000,000 ns, which carries one second and leaves 2 s and
  // 200,000,000 ns. A negative duration, or a sum past int64's maximum seconds, gives nullopt.
  const Case cases[] = {
      {{1, 500'000'000}, 700ms, Instant{2, 200'000'000}},
      {{1, 999'999'999}, 1ns, Instant{2, 0}},
      {{0, 0}, 0ns, Instant{0, 0}},
      {{max_secs, 0}, 999'999'999ns, Instant{max_secs, 999'999'999}},
      {{max_secs, 999'999'999}, 1ns, std::nullopt},
      {{max_secs - 1, 0}, 2s, std::nullopt},
      {{5, 0}, -1ns, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.start.checked_add(c.add), c.expected) << platform::debug_string(c.start) << " + " << c.add.count() << "ns";
  }
}

TEST(InstantTest, DurationSinceSaturatesAtZero) {
  // 3.000000100 s minus 1.000000200 s is 1.999999900 s. The reverse order would be negative, so it
  // clamps to zero.
  EXPECT_EQ((Instant{3, 100}).saturating_duration_since(Instant{1, 200}), Duration(1'999'999'900));
  EXPECT_EQ((Instant{1, 200}).saturating_duration_since(Instant{3, 100}), Duration::zero());
}

TEST(InstantTest, MatchesTheSteadyClock) {
  auto before = std::chrono::steady_clock::now();
  auto converted = Instant::now().to_steady();
  auto after = std::chrono::steady_clock::now();
  ASSERT_TRUE(converted.has_value());
  EXPECT_LE(before, *converted);
  EXPECT_LE(*converted, after);
  // For an Instant at int64's maximum seconds, to_steady reports no value instead of a time point.
  EXPECT_FALSE((Instant{std::numeric_limits<int64_t>::max(), 0}).to_steady().has_value());
}

TEST(InstantTest, DebugForm) { EXPECT_EQ(platform::debug_string(Instant{12, 34}), "Instant { secs: 12, nanos: 34 }"); }

}  // namespace
