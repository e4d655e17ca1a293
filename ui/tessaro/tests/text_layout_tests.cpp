// The layout engine under the text view: wrapping, bidirectional order, fallback faces, the height
// bound, the size rules over laid-out lines, and the small conversions it rests on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headline/binding.hpp"
#include "tessaro/font_roles.hpp"
#include "tessaro/font_system.hpp"
#include "tessaro/locale.hpp"
#include "tessaro/shaped_buffer.hpp"
#include "tessaro/text.hpp"
#include "tessaro/text_metrics.hpp"
#include "testkit/death_cases.hpp"
#include "text_fixture.hpp"

namespace tessaro {
namespace {

using testing::shared_text_state;
using testing::text_context;

// The laid-out lines of `text` in the root style at a proposed width.
std::vector<LayoutRun> lay_out(const std::string& text, uint16_t width = headline::kUnbounded,
                               uint16_t height = headline::kUnbounded) {
  headline::DrawContext context = text_context(2);
  context.proposed_width = width;
  context.proposed_height = height;
  Text view{headline::Binding<std::string>(text)};
  return view.shaped_buffer(context).layout_runs();
}

// The text of each line, from its glyphs' clusters in logical order.
std::vector<std::string> line_texts(const std::string& text, const std::vector<LayoutRun>& runs) {
  std::vector<std::string> lines;
  for (const LayoutRun& run : runs) {
    size_t from = std::string::npos;
    size_t to = 0;
    for (const LayoutGlyph& glyph : run.glyphs) {
      from = std::min(from, glyph.start);
      to = std::max(to, glyph.end);
    }
    lines.push_back(from == std::string::npos ? "" : text.substr(from, to - from));
  }
  return lines;
}

TEST(TextLayout, LongLinesBreakBetweenWordsAndKeepEveryCharacter) {
  const std::string text = "the quick brown fox jumps over the lazy dog";
  auto runs = lay_out(text, 200);
  std::vector<std::string> lines = line_texts(text, runs);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    joined += lines[i];
    // Each line starts at a word and ends behind one (the blank after it may hang past the width).
    EXPECT_NE(lines[i].front(), ' ');
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i].back(), ' ');
    }
    float ink = 0;
    for (const LayoutGlyph& glyph : runs[i].glyphs) {
      if (text[glyph.start] != ' ') ink = std::max(ink, glyph.x + glyph.w);
    }
    EXPECT_LE(ink, 200.0f);
  }
  EXPECT_EQ(joined, text);
}

TEST(TextLayout, AWordWiderThanTheWidthBreaksBetweenGlyphsOnLinesOfItsOwn) {
  const std::string text = "ab Supercalifragilisticexpialidocious";
  auto runs = lay_out(text, 100);
  std::vector<std::string> lines = line_texts(text, runs);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ab ");
  std::string word;
  for (size_t i = 1; i < lines.size(); ++i) {
    word += lines[i];
    EXPECT_LE(runs[i].line_w, 100.0f) << lines[i];
    EXPECT_GT(runs[i].glyphs.size(), 1u) << lines[i];
  }
  EXPECT_EQ(word, "Supercalifragilisticexpialidocious");
}

TEST(TextLayout, UnboundedTextHasOneLinePerLineBreakOfItsOwn) {
  EXPECT_EQ(lay_out("a rather long line that would wrap anywhere narrower than itself").size(), 1u);
  EXPECT_EQ(lay_out(" \nfl  60 FPS").size(), 2u);
  EXPECT_EQ(lay_out("a\r\nb\rc\n").size(), 4u);  // the text ends in a line break: an empty last line
}

TEST(TextLayout, BytesThatAreNotUtf8AreShapedAsReplacementCharacters) {
  const std::string text = "a\xff\xfe b \xe2\x82";
  auto runs = lay_out(text, 40);
  size_t glyphs = 0;
  for (const LayoutRun& run : runs) {
    for (const LayoutGlyph& glyph : run.glyphs) {
      EXPECT_LE(glyph.end, text.size());
      ++glyphs;
    }
  }
  EXPECT_GE(glyphs, 4u);
}

TEST(TextLayout, LinesWhoseBaselineFallsBelowTheHeightAreNotReported) {
  // Baselines at 24.5, 52.5 and 80.5 for lines of 28.
  EXPECT_EQ(lay_out("a\nb\nc").size(), 3u);
  EXPECT_EQ(lay_out("a\nb\nc", headline::kUnbounded, 60).size(), 2u);
  EXPECT_EQ(lay_out("a\nb\nc", headline::kUnbounded, 40).size(), 1u);
}

TEST(TextLayout, RightToLeftTextIsShownRightToLeftInsideALeftToRightLine) {
  const std::string hebrew = "שלום";
  auto rtl = lay_out(hebrew);
  ASSERT_EQ(rtl.size(), 1u);
  EXPECT_TRUE(rtl[0].rtl);
  // The first character stands rightmost.
  const auto& glyphs = rtl[0].glyphs;
  ASSERT_EQ(glyphs.size(), 4u);
  for (size_t i = 1; i < glyphs.size(); ++i) {
    EXPECT_LT(glyphs[i].start, glyphs[i - 1].start);
    EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
  }

  const std::string mixed = "go שלום עולם 42 now";
  auto runs = lay_out(mixed);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].rtl);
  std::string visual;
  for (const LayoutGlyph& glyph : runs[0].glyphs) visual += mixed.substr(glyph.start, glyph.end - glyph.start);
  // The Hebrew stretch (with the number inside it) is reversed as a whole, the number keeps its digits' order.
  EXPECT_EQ(visual, "go 42 םלוע םולש now");
}

TEST(TextLayout, CharactersTheStylesFaceLacksComeFromAnInstalledFace) {
  for (const std::string& text : {std::string("שלום"), std::string("مرحبا")}) {
    auto runs = lay_out(text);
    ASSERT_EQ(runs.size(), 1u);
    for (const LayoutGlyph& glyph : runs[0].glyphs) {
      EXPECT_NE(glyph.glyph_id, 0u) << text;
      EXPECT_GE(glyph.face, 3) << text;  // after the program's three
    }
  }
  auto own_face = lay_out("fl 60");
  for (const LayoutGlyph& glyph : own_face[0].glyphs) EXPECT_EQ(glyph.face, 0);
}

// Text is never shaped with a face that could not be read: a database without one shapes no glyph,
// as one without faces does, and has no face to match; an index past the faces stops instead of
// reading beyond them.
TEST(FontDatabaseDeathTest, NoUsableFaceShapesNothingAndIndicesPastTheFacesAreFatal) {
  auto bytes = [](std::string text) { return std::make_shared<const std::vector<uint8_t>>(text.begin(), text.end()); };
  const std::unique_ptr<FontSystem> unreadable = FontSystem::from_faces(
      {{bytes(""), "Post Grotesk", 400}, {bytes("not a font at all"), "Post Grotesk", 700}}, "en-US");
  const std::unique_ptr<FontSystem> none = FontSystem::from_faces({}, "en-US");
  const FontSystem& program = shared_text_state()->fonts();
  const auto past = static_cast<uint16_t>(program.face_count());
  const std::string past_message =
      "face " + std::to_string(past) + " is not in the font database of " + std::to_string(past) + " faces";
  testkit::expect_each_to_die({
      {"matching in unreadable faces", [&] { unreadable->match("Post Grotesk", 400); },
       "the font database has no face that can be read (of 2 faces)"},
      {"matching in no faces", [&] { none->match("Post Grotesk", 400); },
       "the font database has no face that can be read (of 0 faces)"},
      {"face past the database", [&] { program.face(past); }, past_message},
      {"fallbacks past the database", [&] { program.fallbacks(past); }, past_message},
  });

  for (const FontSystem* fonts : {unreadable.get(), none.get()}) {
    const RichRun runs[] = {{"hello", Attrs{"Post Grotesk", std::nullopt, {10.0f, 10.0f}, 400}}};
    ShapedBuffer buffer({10.0f, 10.0f});
    buffer.set_rich_text(*fonts, runs);
    EXPECT_FALSE(fonts->has_usable_face());
    ASSERT_EQ(buffer.layout_runs().size(), 1u) << fonts->face_count();
    EXPECT_TRUE(buffer.layout_runs()[0].glyphs.empty()) << fonts->face_count();
  }

  // An unreadable face beside a readable one is passed over: the readable one serves every family.
  const std::unique_ptr<FontSystem> one_readable =
      FontSystem::from_faces({{bytes("not a font at all"), "Post Grotesk", 400},
                              {testing::program_font(kFontRoles[2]), "Another Family", 400}},
                             "en-US");
  EXPECT_EQ(one_readable->match("Post Grotesk", 400), 1);
  EXPECT_EQ(one_readable->fallbacks(1), std::vector<uint16_t>{});
  EXPECT_EQ(one_readable->fallbacks(0), std::vector<uint16_t>{1});
}

// The glyph of the cluster starting at byte `start` on a line.
const LayoutGlyph& glyph_at(const LayoutRun& run, size_t start) {
  for (const LayoutGlyph& glyph : run.glyphs) {
    if (glyph.start == start) return glyph;
  }
  ADD_FAILURE() << "no glyph at byte " << start;
  return run.glyphs.front();
}

TEST(TextLayout, ATabMovesToTheNextStopOfEightBlanks) {
  // The root style's face is monospaced: every character advances one blank.
  const auto blank_line = lay_out("a b");
  ASSERT_EQ(blank_line.size(), 1u);
  const LayoutGlyph blank = glyph_at(blank_line[0], 1);
  ASSERT_GT(blank.w, 0.0f);

  headline::DrawContext context = text_context(2);
  EXPECT_GT(Text{headline::Binding<std::string>("a\tb")}.size(context).min_width,
            Text{headline::Binding<std::string>("a b")}.size(context).min_width);

  const auto digits = lay_out("12345678b");
  const auto tabbed = lay_out("abcdefg\tb");
  ASSERT_EQ(tabbed.size(), 1u);
  EXPECT_EQ(glyph_at(tabbed[0], 8).x, glyph_at(digits[0], 8).x);

  struct Case {
    const char* text;
    size_t b;   // byte of the "b" after the tabs, in its paragraph
    float b_x;  // its pen position in blanks
  };
  const Case cases[] = {
      {"\tb", 1, 8},            {"a\tb", 2, 8},           {"abcdefgh\tb", 9, 16},  // from a stop to the next one
      {"a\t\tb", 3, 16},        {"abcdefghij\tb", 11, 16}, {"a\tbcd\tb", 6, 16},
      {"first\nab\tb", 3, 8},  // stops count from the start of each line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    auto runs = lay_out(c.text);
    ASSERT_FALSE(runs.empty());
    const LayoutRun& last = runs.back();
    EXPECT_FLOAT_EQ(glyph_at(last, c.b).x, c.b_x * blank.w);
  }

  // The tab draws as the face's own blank, not as a box or a fallback face's glyph, and a tab
  // at the end still counts to the line's width.
  auto trailing = lay_out("a\t");
  ASSERT_EQ(trailing.size(), 1u);
  const LayoutGlyph& tab = glyph_at(trailing[0], 1);
  EXPECT_EQ(tab.glyph_id, blank.glyph_id);
  EXPECT_EQ(tab.face, blank.face);
  EXPECT_FLOAT_EQ(tab.x + tab.w, 8 * blank.w);
  EXPECT_EQ(Text{headline::Binding<std::string>("a\t")}.size(context).min_width,
            static_cast<uint16_t>(std::ceil(8 * blank.w)));
}

TEST(TextLayout, WrappingMeasuresATabWhereItStands) {
  const float blank = glyph_at(lay_out("a b")[0], 1).w;
  // "cd" would end at 5 blanks after a one-blank tab, but stands at the stop of 8: it ends at 10.
  const std::string text = "ab\tcd";
  auto width = static_cast<uint16_t>(std::floor(9 * blank));
  EXPECT_EQ(line_texts(text, lay_out(text, width)), (std::vector<std::string>{"ab\t", "cd"}));
  width = static_cast<uint16_t>(std::ceil(10 * blank));
  EXPECT_EQ(line_texts(text, lay_out(text, width)), (std::vector<std::string>{"ab\tcd"}));
}

LayoutRun run_at(float baseline, float height, std::vector<std::pair<float, float>> glyph_spans = {}, float line_w = 0) {
  LayoutRun run;
  run.line_y = baseline;
  run.line_height = height;
  run.line_w = line_w;
  for (auto [x, w] : glyph_spans) {
    LayoutGlyph glyph;
    glyph.x = x;
    glyph.w = w;
    run.glyphs.push_back(glyph);
  }
  return run;
}

TEST(TextMetrics, WidthHeightAndBaselineFromTheLines) {
  struct Case {
    const char* name;
    std::vector<LayoutRun> runs;
    headline::Size size;
  };
  const std::vector<Case> cases = {
      {"no lines", {}, {0, 0, 0, 0, 0}},
      {"rightmost glyph edge, ceiling", {run_at(24.5f, 28, {{0, 10}, {10, 10.2f}})}, {21, 21, 37, 37, 12}},
      {"a glyphless line measures its line width", {run_at(24.5f, 28, {}, 7.5f)}, {8, 8, 37, 37, 12}},
      {"the last line's baseline", {run_at(24.5f, 28, {{0, 5}}), run_at(52.5f, 28, {{0, 30}})}, {30, 30, 65, 65, 12}},
      // A baseline below the computed height: the baseline stops at 0 instead of wrapping.
      {"baseline below the height", {run_at(50, 10, {{0, 4}})}, {4, 4, 13, 13, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_size(c.runs), c.size);
  }
  EXPECT_EQ(text_vertical_shift({run_at(24.5f, 28)}), 3);  // the line's top at -3.5
  EXPECT_EQ(text_vertical_shift({run_at(30, 28)}), 0);
}

TEST(TextLayout, PositionsSplitIntoWholePixelsAndQuarterSteps) {
  struct Case {
    float position;
    int32_t whole;
    uint8_t bin;
  };
  const Case cases[] = {{0, 0, 0}, {1.3f, 1, 1}, {1.5f, 1, 2}, {1.9f, 2, 0}, {-0.3f, -1, 3}, {-1.0f, -1, 0}, {-0.1f, 0, 0}};
  for (const Case& c : cases) {
    SubpixelPosition got = subpixel_position(c.position);
    EXPECT_EQ(got.whole, c.whole) << c.position;
    EXPECT_EQ(got.bin, c.bin) << c.position;
  }
}

TEST(Locale, TheFirstPreferredLanguageAsATag) {
  EXPECT_EQ(locale_tag("de_CH.UTF-8@euro"), "de-CH");
  EXPECT_EQ(locale_tag("C.UTF-8"), "");
  EXPECT_EQ(locale_tag("POSIX"), "");

  struct Case {
    const char* language;
    const char* lc_all;
    const char* lang;
    const char* tag;
  };
  const Case cases[] = {
      {"fr_CA:en", nullptr, "de_DE.UTF-8", "fr-CA"},
      {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
      {nullptr, "C", "de_DE.UTF-8", "en-US"},
      {nullptr, nullptr, nullptr, "en-US"},
  };
  for (const Case& c : cases) {
    for (auto [name, value] : {std::pair{"LANGUAGE", c.language}, {"LC_ALL", c.lc_all}, {"LANG", c.lang}}) {
      if (value != nullptr) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(preferred_locale(), c.tag);
  }
}

}  // namespace
}  // namespace tessaro
