// Fuzz target: the text markup parser against any string.
//
// Markup the program did not write may be malformed; the parser then reports the sentence it would
// stop with instead of stopping, and that sentence must be one of its own. A parsed list never holds
// a span with empty text or a structural character, and holds no more text than the input. When the
// input's brackets balance, wrapping it in one more group with a colour command must give the same
// spans with that colour (the outer group wins), or the same error.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "headline/markup.hpp"
#include "platform/fatal.hpp"

namespace {

using headline::MarkupError;
using headline::TextSpan;

constexpr std::string_view kCommandStart = "\u205D";
constexpr uint32_t kWrapColor = 0x04010203;  // "color=1,2,3,4"

void check(bool holds, const char* what, std::string_view markup) {
  if (!holds) platform::fatal(std::string("markup fuzz: ") + what + ": " + std::string(markup));
}

bool is_parser_sentence(const MarkupError& error) {
  constexpr std::string_view kSentences[] = {
      "no matching `]`",
      "color command must have an argument",
      "color command must have 4 comma-separated u8 values: ",
      "size command must have an argument",
      "Unknown size specification: ",
      "font command must have an argument",
      "Unknown font name: ",
      "unknown command: ",
  };
  for (std::string_view sentence : kSentences) {
    if (error.message.starts_with(sentence)) return true;
  }
  return false;
}

// Equal spans, sizes compared bit for bit (a size may be NaN).
bool same_spans(const std::vector<TextSpan>& a, const std::vector<TextSpan>& b) {
  return std::ranges::equal(a, b, [](const TextSpan& x, const TextSpan& y) {
    return x.text == y.text && std::bit_cast<uint32_t>(x.size) == std::bit_cast<uint32_t>(y.size) &&
           x.color == y.color && x.font == y.font && x.small_caps == y.small_caps;
  });
}

// Every "]" closes a "[" opened before it, and every "[" is closed.
bool brackets_balance(std::string_view markup) {
  size_t open = 0;
  for (char c : markup) {
    if (c == '[') ++open;
    else if (c == ']' && open-- == 0) return false;
  }
  return open == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  const auto parsed = headline::try_parse_markup(markup);
  if (!parsed) {
    check(is_parser_sentence(parsed.error()), "an error that is not one of the parser's sentences", markup);
  } else {
    size_t text_bytes = 0;
    for (const TextSpan& span : parsed.value()) {
      check(!span.text.empty(), "a span with empty text", markup);
      check(span.text.find_first_of("[]") == std::string::npos && span.text.find(kCommandStart) == std::string::npos,
            "a structural character in a span's text", markup);
      text_bytes += span.text.size();
    }
    check(text_bytes <= markup.size(), "more text than the input holds", markup);
  }

  if (!brackets_balance(markup)) return 0;
  const std::string wrapped = "[" + std::string(markup) + std::string(kCommandStart) + "color=1,2,3,4]";
  const auto outer = headline::try_parse_markup(wrapped);
  if (!parsed) {
    check(!outer && outer.error().message == parsed.error().message, "the wrapped markup fails otherwise", markup);
    return 0;
  }
  check(outer.is_ok(), "the wrapped markup fails where the markup parses", markup);
  std::vector<TextSpan> expected = parsed.value();
  for (TextSpan& span : expected) span.color = kWrapColor;
  check(same_spans(outer.value(), expected), "the wrapping group does not set its colour on exactly the same spans", markup);
  return 0;
}
