#include "platform/float_text.hpp"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

template <class F>
std::string shortest_positional(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The widest positional double (DBL_MAX, or the smallest subnormal) needs about 770 characters.
  char buffer[800];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string float_text(float value) { return shortest_positional(value); }
std::string float_text(double value) { return shortest_positional(value); }

}  // namespace platform
