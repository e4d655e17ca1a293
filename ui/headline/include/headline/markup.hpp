#pragma once
// A small bracket markup in which one string carries runs of text with their own size, colour, font
// and small-caps setting. "[" opens a group, "]" closes the innermost one, and "⁝" (U+205D) starts
// the group's command, which applies to every span of the group when it closes:
//
//   a[b⁝size=10]c            a (32), b (10), c (32)
//   [[a⁝size=20]⁝size=small]  a (15): inner groups first, so the outer group wins
//
// Commands: "sc" (small caps), "color=R,G,B,A" (four decimal u8 values), "size=N" or "size=small"
// (three quarters of the size so far), "font=default|bold|book". There is no escape. All markup is
// written by the program itself, so malformed markup is a programming error and a fatal stop.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "headline/font.hpp"
#include "platform/result.hpp"

namespace headline {

struct TextSpan {
  std::string text;
  float size = 32.0f;
  uint32_t color = 0xFF000000;  // 0xAARRGGBB
  Font font = Font::Default;
  bool small_caps = false;

  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Every span the parser makes starts as a copy of this one.
inline const TextSpan kDefaultTextSpan{};

// The spans of `markup` in order; none has empty text. A "]" without a matching "[" ends the parse
// (the rest is ignored); a command still open at the end of the string is dropped. Malformed markup
// stops the program with the sentence try_parse_markup reports.
std::vector<TextSpan> parse_markup(std::string_view markup);

// Why markup could not be parsed: the sentence parse_markup stops with.
struct MarkupError {
  std::string message;
};

// parse_markup without the stop, for tools that read markup they did not write (the fuzzer).
platform::Result<std::vector<TextSpan>, MarkupError> try_parse_markup(std::string_view markup);

// One value of a colour argument: none when the pieces are used up, otherwise the next piece as a
// decimal u8 (an optional "+", digits only). A piece that does not parse is a fatal stop.
std::optional<uint8_t> parse_color_component(std::span<const std::string_view>& pieces);

}  // namespace headline
