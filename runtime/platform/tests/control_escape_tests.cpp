#include "platform/control_escape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/debug_format.hpp"

namespace platform {
namespace {

TEST(ControlEscapeTest, EscapesEveryControlCharacterAndNothingElse) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"plain text, é ✓ 😀 ~ \\ \"", "plain text, é ✓ 😀 ~ \\ \""},
      {"\x1b]0;owned\x07", "\\u{1b}]0;owned\\u{7}"},         // a window title
      {"\x1b[31mred\x1b[0m", "\\u{1b}[31mred\\u{1b}[0m"},    // a colour
      {"ok\rfatal stop", "ok\\rfatal stop"},
      {"x\nfatal stop on thread main", "x\\nfatal stop on thread main"},
      {"a\0b"s, "a\\0b"},
      {"\t\x1f\x7f", "\\t\\u{1f}\\u{7f}"},
      {"\u0085next \u0080\u009b\u009f", "\\u{85}next \\u{80}\\u{9b}\\u{9f}"},  // C1 controls
      {"\u00a0\u00c2\u0100", "\u00a0\u00c2\u0100"},          // the neighbours of C1 stay
      {"\xC2", "\xC2"},                                      // a cut-off lead byte is not a control
      {"", ""},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(escape_control_characters(text), shown) << debug_string(text);
  }
}

// The debug text of strings escapes C0 and DEL the same way, and leaves C1 as it is.
TEST(ControlEscapeTest, DebugTextUsesTheSameForms) {
  using namespace std::string_literals;
  EXPECT_EQ(debug_string("q\"\\\n\r\t\0\x1b\x7f\u0085"s), "\"q\\\"\\\\\\n\\r\\t\\0\\u{1b}\\u{7f}\u0085\"");
}

}  // namespace
}  // namespace platform
