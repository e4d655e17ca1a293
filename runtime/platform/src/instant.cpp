/*
 * Represents a point on the monotonic clock as whole seconds plus nanoseconds. Instant::now reads
 * that clock, and a failed read ends the process through fatal. The other methods do arithmetic on
 * instants: adding a non-negative Duration gives an empty result on overflow, subtraction never
 * goes below zero, and conversion to a steady_clock time point is empty when the nanosecond count
 * does not fit in int64.
 */
#include "platform/instant.hpp"

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <time.h>

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace platform {
namespace {
constexpr int64_t kNanosPerSecond = 1'000'000'000;
}

Instant Instant::now() {
  timespec ts{};
  if (::clock_gettime(CLOCK_MONOTONIC, &ts) != 0) {
    fatal(std::string("clock_gettime(CLOCK_MONOTONIC) failed: ") + std::strerror(errno));
  }
  return Instant{static_cast<int64_t>(ts.tv_sec), static_cast<uint32_t>(ts.tv_nsec)};
}

// Negative durations are refused. Example: with nanos 600'000'000, adding 1.5 s gives add_secs 1
// and nanos 1'100'000'000, which carries to add_secs 2 and nanos 100'000'000.
std::optional<Instant> Instant::checked_add(Duration duration) const {
  int64_t total = duration.count();
  if (total < 0) return std::nullopt;
  int64_t add_secs = total / kNanosPerSecond;
  int64_t nanos = static_cast<int64_t>(this->nanos) + total % kNanosPerSecond;
  if (nanos >= kNanosPerSecond) {
    nanos -= kNanosPerSecond;
    if (add_secs == std::numeric_limits<int64_t>::max()) return std::nullopt;
    ++add_secs;
  }
  int64_t sum_secs = 0;
  if (__builtin_add_overflow(secs, add_secs, &sum_secs)) return std::nullopt;
  return Instant{sum_secs, static_cast<uint32_t>(nanos)};
}

Duration Instant::saturating_duration_since(Instant earlier) const {
  // An earlier or equal reading gives zero instead of a negative Duration.
  if (*this <= earlier) return Duration::zero();
  // The difference of two monotonic readings fits comfortably: the clock starts near boot.
  int64_t diff_secs = secs - earlier.secs;
  int64_t diff_nanos = static_cast<int64_t>(nanos) - static_cast<int64_t>(earlier.nanos);
  return Duration(diff_secs * kNanosPerSecond + diff_nanos);
}

std::optional<std::chrono::steady_clock::time_point> Instant::to_steady() const {
  // libstdc++'s steady_clock reads CLOCK_MONOTONIC, so the two share their origin.
  using Rep = std::chrono::steady_clock::duration;
  int64_t whole = 0;
  // Seconds times 10^9 overflows int64 after about 292 years' worth, so such instants, like
  // Instant{INT64_MAX, 0}, have no steady_clock form.
  if (__builtin_mul_overflow(secs, kNanosPerSecond, &whole)) return std::nullopt;
  int64_t total = 0;
  if (__builtin_add_overflow(whole, static_cast<int64_t>(nanos), &total)) return std::nullopt;
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<Rep>(Duration(total)));
}

void Instant::fmt(DebugFormatter& f) const {
  DebugStruct(f, "Instant").field("secs", secs).field("nanos", nanos).finish();
}

}  // namespace platform
