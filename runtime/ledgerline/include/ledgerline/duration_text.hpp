#pragma once
// Durations in log text: the largest unit that keeps the value at or above one (s, ms, µs, ns),
// with every digit below it kept and trailing zeros dropped: 0ns, 999ns, 1.234µs, 12.5ms, 1s,
// 1.000000001s, 61s. There are no units above seconds.

#include <cstdint>
#include <string>

#include "platform/instant.hpp"

namespace ledgerline {

// A non-negative duration as whole seconds and the nanoseconds below one second. Wider than
// platform::Duration, so sums of interval times cannot wrap within any realistic run.
struct DurationParts {
  uint64_t secs = 0;
  uint32_t nanos = 0;  // always below 1'000'000'000

  // Negative durations count as zero.
  static DurationParts from(platform::Duration duration);

  // The sum; an overflow of the seconds is a fatal stop.
  DurationParts plus(DurationParts other) const;

  friend bool operator==(DurationParts, DurationParts) = default;
};

void append_duration_text(std::string& out, DurationParts duration);
std::string duration_text(DurationParts duration);
inline std::string duration_text(platform::Duration duration) { return duration_text(DurationParts::from(duration)); }

}  // namespace ledgerline
