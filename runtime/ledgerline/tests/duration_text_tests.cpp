/*
 * Pins the exact text of duration_text at every unit boundary, the carry and overflow of
 * DurationParts::plus, and the float rounding and fatal errors of scaled_interval_length.
 */
#include "ledgerline/duration_text.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "ledgerline/perfwarn_interval.hpp"

namespace {

using ledgerline::duration_text;
using ledgerline::DurationParts;
using ledgerline::scaled_interval_length;

TEST(DurationText, PicksTheUnitAndKeepsEveryDigit) {
  struct Case {
    DurationParts duration;
    const char* text;
  };
  // The cases walk each unit threshold: 999 ns stays in ns and 1'000 switches to µs; likewise for
  // ms and s.
  const Case cases[] = {
      {{0, 0}, "0ns"},
      {{0, 1}, "1ns"},
      {{0, 999}, "999ns"},
      {{0, 1'000}, "1µs"},
      {{0, 1'234}, "1.234µs"},
      {{0, 1'001}, "1.001µs"},
      {{0, 999'999}, "999.999µs"},
      {{0, 1'000'000}, "1ms"},
      {{0, 1'500'000}, "1.5ms"},
      {{0, 12'500'000}, "12.5ms"},
      {{0, 1'000'001}, "1.000001ms"},
      {{0, 999'999'999}, "999.999999ms"},
      {{1, 0}, "1s"},
      {{1, 500'000'000}, "1.5s"},
      {{1, 1}, "1.000000001s"},
      {{61, 0}, "61s"},
      {{std::numeric_limits<uint64_t>::max(), 999'999'999}, "18446744073709551615.999999999s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(duration_text(c.duration), c.text) << c.duration.secs << " s " << c.duration.nanos << " ns";
  }
  // 2'000'000'003 ns splits into {2, 3} and keeps all nine fraction digits.
  EXPECT_EQ(duration_text(std::chrono::nanoseconds(2'000'000'003)), "2.000000003s");
  // Negative durations print as zero.
  EXPECT_EQ(duration_text(std::chrono::nanoseconds(-5)), "0ns");
}

// U+00B5 is encoded in UTF-8 as C2 B5.
TEST(DurationText, TheMicroSignIsTwoBytes) { EXPECT_EQ(duration_text(DurationParts{0, 1'000}), "1\xC2\xB5s"); }

TEST(DurationParts, SumsCarryNanosecondsIntoSeconds) {
  EXPECT_EQ((DurationParts{1, 600'000'000}.plus({2, 500'000'000})), (DurationParts{4, 100'000'000}));
  EXPECT_EQ((DurationParts{0, 999'999'999}.plus({0, 1})), (DurationParts{1, 0}));
}

TEST(DurationPartsDeathTest, AnOverflowingSumIsFatal) {
  // One more nanosecond carries a second into the largest seconds value, which overflows.
  EXPECT_DEATH(DurationParts({std::numeric_limits<uint64_t>::max(), 999'999'999}).plus({0, 1}),
               "overflow when adding durations");
}

TEST(ScaledIntervalLength, ShowsTheSinglePrecisionStep) {
  struct Case {
    DurationParts elapsed;
    float scale;
    const char* text;
  };
  // 1.1 s has no exact float, so its nearest float shows; 999'999'999 ns rounds up to 1.0f;
  // 16'777'217 is 2^24 + 1, which ties to the even 16'777'216.
  const Case cases[] = {
      {{1, 100'000'000}, 1.0f, "1.100000024s"},
      {{0, 999'999'999}, 1.0f, "1s"},
      {{1, 500'000'000}, 1.0f, "1.5s"},
      {{0, 0}, 1.0f, "0ns"},
      {{0, 1}, 1.0f, "1ns"},
      {{0, 12'500'000}, 1.0f, "12.5ms"},
      {{2, 0}, 0.5f, "1s"},
      {{1, 500'000'000}, 2.0f, "3s"},
      {{3600, 0}, 1.0f, "3600s"},
      {{16'777'217, 0}, 1.0f, "16777216s"},  // past 2^24 whole seconds round to even
  };
  for (const auto& c : cases) {
    EXPECT_EQ(duration_text(scaled_interval_length(c.elapsed, c.scale)), c.text)
        << c.elapsed.secs << " s " << c.elapsed.nanos << " ns x " << c.scale;
  }
}

TEST(ScaledIntervalLengthDeathTest, ImpossibleLengthsAreFatal) {
  EXPECT_DEATH(scaled_interval_length({1, 0}, -1.0f), "value is negative");
  EXPECT_DEATH(scaled_interval_length({1, 0}, std::numeric_limits<float>::quiet_NaN()), "too big or NaN");
  // 1e30 seconds is far beyond 2^64.
  EXPECT_DEATH(scaled_interval_length({1, 0}, 1e30f), "too big or NaN");
}

}  // namespace
