/*
 * Tests the debug-formatting helpers. Structs and tuples are written through a DebugFormatter, in
 * a plain one-line form and in an alternate indented form, with optional, vector and escaped
 * string fields. float_text is also tested: it gives the shortest positional decimal text that
 * reads back as the same float. Each test type has a fmt method that takes the formatter, and
 * debug_string calls that method and returns the text.
 */
#include "platform/debug_format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

struct Inner {
  int a = 1;
  std::optional<std::string> label;
  // Each field call writes "name: value" and finish closes the braces. An empty optional prints as
  // None, and a present one as Some(...).
  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "Inner").field("a", a).field("label", label).finish(); }
};

struct Outer {
  Inner inner;
  std::vector<int> list;
  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "Outer").field("inner", inner).field("list", list).finish(); }
};

TEST(DebugFormatTest, PlainForm) {
  Outer outer{{7, "x\"y\n"}, {1, 2}};
  // The quote and newline inside the label come out escaped as \" and \n, so the whole value stays
  // on one line.
  EXPECT_EQ(platform::debug_string(outer), "Outer { inner: Inner { a: 7, label: Some(\"x\\\"y\\n\") }, list: [1, 2] }");
  EXPECT_EQ(platform::debug_string(Inner{}), "Inner { a: 1, label: None }");
}

TEST(DebugFormatTest, AlternateFormPutsEveryFieldOnItsOwnLine) {
  Outer outer{{7, std::nullopt}, {1}};
  // The second argument selects the alternate form. It indents four spaces per nesting level and
  // puts a comma after every field and list element, the last one too.
  EXPECT_EQ(platform::debug_string(outer, true),
            "Outer {\n"
            "    inner: Inner {\n"
            "        a: 7,\n"
            "        label: None,\n"
            "    },\n"
            "    list: [\n"
            "        1,\n"
            "    ],\n"
            "}");
}

TEST(DebugFormatTest, TuplesEmptyStructsAndNonExhaustive) {
  std::string out;
  platform::DebugFormatter f(out);
  platform::DebugTuple(f, "TaskID").field(7u).finish();
  f.write(" ");
  platform::DebugStruct(f, "Unit").finish();
  f.write(" ");
  // A struct with no fields finishes as just its name. finish_non_exhaustive writes "{ .. }" to
  // mark fields left out.
  platform::DebugStruct(f, "Sender").finish_non_exhaustive();
  EXPECT_EQ(out, "TaskID(7) Unit Sender { .. }");
}

TEST(DebugFormatTest, FloatsUseTheShortestPositionalForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e21, "1000000000000000000000"}, {1.5e-7, "0.00000015"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"}, {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::float_text(c.value), c.text);
  EXPECT_EQ(platform::float_text(1.1f), "1.1");
  // Widening 1.1f to double keeps the float's exact binary value. The double's shortest digits
  // then show a rounding error that the float's own shortest digits hide.
  EXPECT_EQ(platform::float_text(static_cast<double>(1.1f)), "1.100000023841858");
}

TEST(DebugFormatTest, FloatTextIsTheShortestPositionalTextThatReadsBackTheSameFloat) {
  using limits = std::numeric_limits<float>;
  struct Case {
    float value;
    std::string text;
  };
  const Case cases[] = {
      {0.5f, "0.5"},
      {1.0f, "1"},
      {3.0f, "3"},
      {16777217.0f, "16777216"},  // the nearest float
      {123456789.0f, "123456790"},
      {1e20f, "100000000000000000000"},
      {limits::max(), "340282350000000000000000000000000000000"},
      {1e-10f, "0.0000000001"},
      {limits::denorm_min(), "0." + std::string(44, '0') + "1"},
      {-0.0f, "-0"},
      {-1.25e-3f, "-0.00125"},
      {limits::quiet_NaN(), "NaN"},
      {limits::infinity(), "inf"},
      {-limits::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = platform::float_text(c.value);
    EXPECT_EQ(text, c.text);
    // Each expected text must read back through strtof to the same bit pattern, which also keeps
    // -0 apart from 0.
    EXPECT_EQ(std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)), std::bit_cast<uint32_t>(c.value));
  }
  // Doubles take the same form with their own shortest digits.
  EXPECT_EQ(platform::float_text(0x1p70), "1180591620717411300000");
  // The smallest double prints as a 5 in the 324th decimal place.
  EXPECT_EQ(platform::float_text(std::numeric_limits<double>::denorm_min()), "0." + std::string(323, '0') + "5");
}

}  // namespace
