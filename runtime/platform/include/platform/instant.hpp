#pragma once
// A point on the process's monotonic clock: whole seconds plus nanoseconds below one second.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace platform {

class DebugFormatter;

using Duration = std::chrono::nanoseconds;

struct Instant {
  int64_t secs = 0;
  uint32_t nanos = 0;  // always below 1'000'000'000

  // Reads CLOCK_MONOTONIC; a clock failure is fatal.
  static Instant now();

  // None when the sum does not fit (seconds past the i64 range) or the duration is negative.
  std::optional<Instant> checked_add(Duration duration) const;
  // The time from `earlier` to this instant; zero when `earlier` is later.
  Duration saturating_duration_since(Instant earlier) const;
  // The same instant on std::chrono::steady_clock, for timed waits; none when it does not fit.
  std::optional<std::chrono::steady_clock::time_point> to_steady() const;

  friend auto operator<=>(const Instant&, const Instant&) = default;
  void fmt(DebugFormatter& f) const;
};

}  // namespace platform
