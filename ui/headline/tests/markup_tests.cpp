#include "headline/markup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "testkit/regex_literal.hpp"

namespace headline {

void PrintTo(const TextSpan& span, std::ostream* out) {
  *out << "{\"" << span.text << "\", " << span.size << ", 0x" << std::hex << span.color << std::dec << ", font "
       << static_cast<int>(span.font) << (span.small_caps ? ", sc}" : "}");
}

namespace {

using testkit::regex_literal;

// Markup below is written with "|" for the command character, which the table turns into "⁝".
std::string markup(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\u205D";
    else out += c;
  }
  return out;
}

TextSpan span(std::string text, float size = 32.0f, uint32_t color = 0xFF000000, Font font = Font::Default,
              bool small_caps = false) {
  return TextSpan{std::move(text), size, color, font, small_caps};
}

struct MarkupCase {
  std::string_view markup;
  std::vector<TextSpan> spans;
};

TEST(ParseMarkup, SpansOfTheCases) {
  const MarkupCase cases[] = {
      {"", {}},
      {"abc", {span("abc")}},
      {"a b\nc", {span("a b\nc")}},
      {"a[b|size=10]c", {span("a"), span("b", 10.0f), span("c")}},
      // The outer group wins; "small" scales what the inner groups left.
      {"[[a|size=small]b|size=20]", {span("a", 20.0f), span("b", 20.0f)}},
      {"[[a|size=20]|size=small]", {span("a", 15.0f)}},
      // Only the last command of a group counts.
      {"[a|size=10|font=bold]", {span("a", 32.0f, 0xFF000000, Font::Bold)}},
      // A group without spans never looks at its command.
      {"[|bogus]", {}},
      {"[]", {}},
      // An unmatched "]" ends the parse and applies the top level's command; one left open is dropped.
      {"abc]def", {span("abc")}},
      {"abc|size=10]def", {span("abc", 10.0f)}},
      {"abc|size=10", {span("abc")}},
      // Nested groups inside a command's stretch still make spans and are not command text.
      {"[a|si[b]ze=12]", {span("a", 12.0f), span("b", 12.0f)}},
      {"[a|sc]", {span("a", 32.0f, 0xFF000000, Font::Default, true)}},
      {"[a|color=255,0,0,255]", {span("a", 32.0f, 0xFFFF0000)}},
      {"[a|color=1,2,3,4,7]", {span("a", 32.0f, 0x04010203)}},
      {"[a|colorful=+1,2,3,004]", {span("a", 32.0f, 0x04010203)}},
      {"[a|font=book]", {span("a", 32.0f, 0xFF000000, Font::Book)}},
      {"[a|font=default=bold]", {span("a")}},
      {"[a|size=0]", {span("a", 0.0f)}},
      {"[a|size=-3]", {span("a", -3.0f)}},
      {"[a|size=1.5e1]", {span("a", 15.0f)}},
      {"[a|size=.5]", {span("a", 0.5f)}},
      // Spans start from the default style, never from a neighbour's.
      {"[a|font=bold]b", {span("a", 32.0f, 0xFF000000, Font::Bold), span("b")}},
      // A text view's wrapper: colour, font and size of the view override those inside.
      {"[[[v [FPS|size=small] [x|sc]|color=1,2,3,255]|font=default]|size=28]",
       {span("v ", 28.0f, 0xFF010203), span("FPS", 28.0f, 0xFF010203), span(" ", 28.0f, 0xFF010203),
        span("x", 28.0f, 0xFF010203, Font::Default, true)}},
  };
  for (const MarkupCase& c : cases) {
    EXPECT_EQ(parse_markup(markup(c.markup)), c.spans) << c.markup;
  }
}

TEST(ParseMarkup, NonFiniteSizesAreNumbersToo) {
  std::vector<TextSpan> spans = parse_markup(markup("[a|size=inf][b|size=-Infinity][c|size=NaN][d|size=1e40]"));
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0].size, std::numeric_limits<float>::infinity());
  EXPECT_EQ(spans[1].size, -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(spans[2].size));
  EXPECT_EQ(spans[3].size, std::numeric_limits<float>::infinity());
}

TEST(ParseMarkup, NestingDeeperThanTheCallStackCouldTake) {
  std::string deep = std::string(100000, '[') + "x" + std::string(100000, ']');
  EXPECT_EQ(parse_markup(deep), std::vector<TextSpan>{span("x")});
}

struct FatalCase {
  std::string_view markup;
  std::string_view message;
};

TEST(ParseMarkupDeathTest, MalformedMarkupStopsWithTheSentenceItIsReportedWith) {
  const FatalCase cases[] = {
      {"[abc", "no matching `]`"},
      {"a[b[c]", "no matching `]`"},
      {"[a|]", "unknown command: \n"},
      {"[a|sc=1]", "unknown command: sc=1"},
      {"[a|bold]", "unknown command: bold"},
      {"[a|color]", "color command must have an argument"},
      {"[a|color=255,0,0,255,x]", "color command must have 4 comma-separated u8 values: invalid digit found in string"},
      {"[a|color=256,0,0,255]",
       "color command must have 4 comma-separated u8 values: number too large to fit in target type"},
      {"[a|color=255, 0,0,255]", "color command must have 4 comma-separated u8 values: invalid digit found in string"},
      {"[a|color=255,,0,255]", "color command must have 4 comma-separated u8 values: cannot parse integer from empty string"},
      {"[a|color=-1,0,0,255]", "color command must have 4 comma-separated u8 values: invalid digit found in string"},
      {"[a|color=255,0,0]", "color command must have 4 comma-separated u8 values: found 3"},
      {"[a|size]", "size command must have an argument"},
      {"[a|size=]", "Unknown size specification: \n"},
      {"[a|size=big]", "Unknown size specification: big"},
      {"[a|size=1e]", "Unknown size specification: 1e"},
      {"[a|size=0x10]", "Unknown size specification: 0x10"},
      {"[a|font]", "font command must have an argument"},
      {"[a|font=Bold]", "Unknown font name: Bold"},
  };
  for (const FatalCase& c : cases) {
    EXPECT_DEATH(parse_markup(markup(c.markup)), regex_literal(c.message)) << c.markup;
    // The reporting form gives the same sentence instead of stopping ("\n" above marks its end).
    const auto reported = try_parse_markup(markup(c.markup));
    ASSERT_FALSE(reported) << c.markup;
    std::string_view sentence = c.message;
    if (sentence.ends_with('\n')) sentence.remove_suffix(1);
    EXPECT_EQ(reported.error().message, sentence) << c.markup;
  }
}

}  // namespace
}  // namespace headline
