#pragma once
// Death tests match standard error with a regular expression; the system's messages carry
// brackets, dots and braces that must match literally.

#include <string>
#include <string_view>

namespace testkit {

inline std::string regex_literal(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".[]{}()*+?^$|\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace testkit
