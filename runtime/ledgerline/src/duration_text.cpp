/*
 * Splits a signed nanosecond duration into whole seconds plus nanoseconds, adds such pairs and
 * stops the process if the seconds overflow, and renders a pair as text. The unit is seconds when
 * there is any whole second, otherwise the largest of ms, µs and ns whose value is at least one.
 * The fraction is printed exactly with trailing zeros dropped, so no digit is rounded away.
 */
#include "ledgerline/duration_text.hpp"

#include <charconv>

#include "platform/fatal.hpp"

namespace ledgerline {
namespace {

constexpr uint32_t kNanosPerSecond = 1'000'000'000;

void append_decimal(std::string& out, uint64_t value) {
  char digits[20];
  // Twenty chars hold any uint64_t in decimal (its maximum has 20 digits), so to_chars always has
  // room.
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// "." and `fraction` as exactly `width` digits with the trailing zeros removed; nothing for zero.
void append_fraction(std::string& out, uint32_t fraction, int width) {
  // Returning on zero also keeps the loop below from spinning forever, since 0 % 10 is 0.
  if (fraction == 0) return;
  // Each stripped zero shortens the width by one: fraction 1'000 at width 6 becomes 1 at width 3
  // and prints ".001".
  while (fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  char digits[9];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out += '.';
  out.append(digits, static_cast<size_t>(width));
}

}  // namespace

DurationParts DurationParts::from(platform::Duration duration) {
  int64_t total = duration.count();
  // Zero and negative durations both become {0, 0}, which prints as "0ns".
  if (total <= 0) return {};
  return {static_cast<uint64_t>(total / kNanosPerSecond), static_cast<uint32_t>(total % kNanosPerSecond)};
}

DurationParts DurationParts::plus(DurationParts other) const {
  uint64_t sum_secs = 0;
  // Both nanos are below one second, so the sum is below 2e9, fits uint32_t and needs at most one
  // carry: 600'000'000 + 500'000'000 gives carry 1 and 100'000'000.
  uint32_t sum_nanos = nanos + other.nanos;
  uint64_t carry = sum_nanos >= kNanosPerSecond ? 1 : 0;
  if (carry) sum_nanos -= kNanosPerSecond;
  if (__builtin_add_overflow(secs, other.secs, &sum_secs) || __builtin_add_overflow(sum_secs, carry, &sum_secs)) {
    platform::fatal("overflow when adding durations");
  }
  return {sum_secs, sum_nanos};
}

void append_duration_text(std::string& out, DurationParts duration) {
  const uint32_t n = duration.nanos;
  // 1'234 ns has no whole second and is at least 1'000, so it prints as "1.234µs".
  if (duration.secs > 0) {
    append_decimal(out, duration.secs);
    append_fraction(out, n, 9);
    out += 's';
  } else if (n >= 1'000'000) {
    append_decimal(out, n / 1'000'000);
    append_fraction(out, n % 1'000'000, 6);
    out += "ms";
  } else if (n >= 1'000) {
    append_decimal(out, n / 1'000);
    append_fraction(out, n % 1'000, 3);
    // The micro sign is two bytes in UTF-8.
    out += "\u00b5s";
  } else {
    append_decimal(out, n);
    out += "ns";
  }
}

std::string duration_text(DurationParts duration) {
  std::string out;
  append_duration_text(out, duration);
  return out;
}

}  // namespace ledgerline
