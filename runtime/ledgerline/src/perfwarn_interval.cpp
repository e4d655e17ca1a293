/*
 * Times named performance intervals: perfwarn_interval_start dispatches the begin record and
 * starts the clock, and ending the interval, explicitly or on destruction, adds the elapsed time
 * to the current context under its name and dispatches an END record. The END record shows the
 * elapsed time after passing it through a single-precision float multiplied by scale_, so its
 * digits are those of the float, not the clock. The float is turned back into seconds and
 * nanoseconds exactly from its bits, rounding half to even.
 */
#include "ledgerline/perfwarn_interval.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "ledgerline/context.hpp"
#include "ledgerline/global_loggers.hpp"
#include "platform/fatal.hpp"

namespace ledgerline {
namespace {

constexpr uint64_t kNanosPerSecond = 1'000'000'000;

// The exact value of a finite, non-negative float below 2^64, to the nearest nanosecond.
DurationParts float_seconds_to_duration(float seconds) {
  const uint32_t bits = std::bit_cast<uint32_t>(seconds);
  // A single-precision float has 8 exponent bits and 23 fraction bits.
  const uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const uint32_t fraction_bits = bits & 0x7FFFFF;
  // seconds = mantissa * 2^exponent
  const uint64_t mantissa = biased_exponent == 0 ? fraction_bits : (fraction_bits | (1u << 23));
  const int exponent = biased_exponent == 0 ? -149 : static_cast<int>(biased_exponent) - 150;
  // The caller keeps the value below 2^64, so shifting a whole value left cannot overflow.
  if (exponent >= 0) return {mantissa << exponent, 0};

  const int shift = -exponent;
  // Past 2^-100 the nanoseconds are far below one half.
  if (shift > 100) return {};
  // Shifting a 64-bit value by 64 or more is undefined, so those shifts are replaced by their
  // results.
  const uint64_t secs = shift >= 64 ? 0 : mantissa >> shift;
  const uint64_t below_one = shift >= 64 ? mantissa : mantissa - (secs << shift);
  // 128 bits let nanos and half be shifted by up to 100 places.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(below_one) * kNanosPerSecond;
  uint64_t nanos = static_cast<uint64_t>(scaled >> shift);
  const unsigned __int128 remainder = scaled - (static_cast<unsigned __int128>(nanos) << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  // Round half to even: for 1.5f the scaled fraction 4'194'304e9 shifted right by 23 is exactly
  // 500'000'000, remainder 0.
  if (remainder > half || (remainder == half && (nanos & 1) == 1)) ++nanos;
  // Rounding up from 999'999'999 carries into the seconds.
  if (nanos == kNanosPerSecond) return {secs + 1, 0};
  return {secs, static_cast<uint32_t>(nanos)};
}

}  // namespace

DurationParts scaled_interval_length(DurationParts elapsed, float scale) {
  // A float holds 24 significant bits, so 1.1 s becomes 1.100000024 s here.
  const float seconds = (static_cast<float>(elapsed.secs) + static_cast<float>(elapsed.nanos) / 1e9f) * scale;
  if (seconds < 0.0f) platform::fatal("cannot convert float seconds to Duration: value is negative");
  // A NaN fails every comparison, so this one test catches NaN and anything at or above 2^64.
  if (!(seconds < 18446744073709551616.0f)) {
    platform::fatal("cannot convert float seconds to Duration: value is either too big or NaN");
  }
  return float_seconds_to_duration(seconds);
}

PerfwarnInterval perfwarn_interval_start(LogRecord begin_record, std::string_view name) {
  dispatch_log_record(std::move(begin_record));
  // The clock starts after the begin record has been dispatched, so logging it is not timed.
  return PerfwarnInterval(platform::Instant::now(), name);
}

PerfwarnInterval::PerfwarnInterval(PerfwarnInterval&& other) noexcept
    : start_(other.start_), name_(other.name_), scale_(other.scale_), running_(std::exchange(other.running_, false)) {}

PerfwarnInterval::~PerfwarnInterval() {
  if (running_) perfwarn_interval_end();
}

void PerfwarnInterval::end() && {
  // Ending twice is fatal, including ending an interval that was moved from.
  if (!running_) platform::fatal("PerfwarnInterval ended twice");
  perfwarn_interval_end();
}

void PerfwarnInterval::perfwarn_interval_end() {
  // Cleared first, so the destructor will not end it again.
  running_ = false;
  const platform::Instant now = platform::Instant::now();
  const DurationParts elapsed = DurationParts::from(now.saturating_duration_since(start_));
  // The context gets the exact elapsed time; only the text below goes through the float.
  current_context().add_interval_time(name_, elapsed);

  LogRecord record{{}, LogLevel::Perfwarn};
  append_context_parts(record);
  record.parts.emplace_back("PERWARN: END ");
  // The stamp uses the same instant as the elapsed time.
  append_elapsed_stamp(record, now);
  record.parts.emplace_back(name_);
  record.parts.emplace_back(" ");
  std::string took = "[interval took ";
  append_duration_text(took, scaled_interval_length(elapsed, scale_));
  took += "] ";
  record.parts.push_back(std::move(took));
  dispatch_log_record(std::move(record));
}

}  // namespace ledgerline
