#include "platform/float_text.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace platform {
namespace {

// Writes the shortest digits that read back as `value` in positional notation. The digits come from
// the scientific form, which is the shortest that round-trips; the fixed form is not used, because
// for a large value it spells out every digit of the exact binary value (1e20f as
// "100000002004087734272") where zeros after the shortest digits read back the same.
template <class F>
std::string shortest_positional(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];  // "-d.dddddddddddddddde+308" at most
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));

  size_t e = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e);
  std::string_view exponent_text = scientific.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  std::string text;
  if (mantissa.front() == '-') {
    text += '-';  // negative zero keeps its sign
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // How many digits stand before the decimal point.
  long whole = long{exponent} + 1;
  auto count = static_cast<long>(digits.size());
  if (whole <= 0) {
    text += "0.";
    text.append(static_cast<size_t>(-whole), '0');
    text += digits;
  } else if (whole >= count) {
    text += digits;
    text.append(static_cast<size_t>(whole - count), '0');
  } else {
    text.append(digits, 0, static_cast<size_t>(whole));
    text += '.';
    text.append(digits, static_cast<size_t>(whole));
  }
  return text;
}

}  // namespace

std::string float_text(float value) { return shortest_positional(value); }
std::string float_text(double value) { return shortest_positional(value); }

}  // namespace platform
