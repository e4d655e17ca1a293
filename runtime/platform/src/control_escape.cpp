#include "platform/control_escape.hpp"

#include <cstdio>

namespace platform {
namespace {

void append_code_point_escape(std::string& out, unsigned code_point) {
  char escaped[12];
  std::snprintf(escaped, sizeof escaped, "\\u{%x}", code_point);
  out += escaped;
}

}  // namespace

void append_control_escape(std::string& out, unsigned char control) {
  switch (control) {
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '\0': out += "\\0"; break;
    default: append_code_point_escape(out, control);
  }
}

std::string escape_control_characters(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if (is_c0_or_del(byte)) {
      append_control_escape(out, byte);
    } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
      // U+0080 to U+009F: the C1 controls, which include CSI (U+009B) and NEL (U+0085).
      append_code_point_escape(out, static_cast<unsigned char>(utf8[i + 1]));
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

}  // namespace platform
