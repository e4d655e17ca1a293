#pragma once
// Control characters written as visible escapes, so that text from outside the program cannot steer
// the terminal it is printed to (retitle the window, recolour text, overwrite or forge a line).

#include <string>
#include <string_view>

namespace platform {

// Appends the escape of one C0 control or DEL byte: `\n`, `\r`, `\t` and `\0` in their short forms,
// every other one as `\u{1b}` (lower-case hex). The debug text of strings uses the same forms.
void append_control_escape(std::string& out, unsigned char control);

// Whether `byte` is a C0 control (0x00 to 0x1F) or DEL (0x7F).
constexpr bool is_c0_or_del(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// `utf8` with every control character (U+0000 to U+001F, U+007F, U+0080 to U+009F) escaped as
// above (U+0085 as `\u{85}`), every other byte as it is. Bytes that are not UTF-8 are left alone.
std::string escape_control_characters(std::string_view utf8);

}  // namespace platform
