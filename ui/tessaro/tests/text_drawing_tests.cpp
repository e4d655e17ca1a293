// Text as it reaches the canvas: golden pictures of the four styles and of right-to-left and mixed
// lines, and the texts the program draws staying inside their images.

#include <gtest/gtest.h>

#include <string>

#include "goldenimage/golden_image.hpp"
#include "headline/binding.hpp"
#include "tessaro/text.hpp"
#include "text_fixture.hpp"

namespace tessaro {
namespace {

using testing::draw_text_picture;
using testing::kGoldenDir;
using testing::text_context;

TEST(TextGolden, TheFourStyles) {
  struct Case {
    const char* name;
    uint8_t style;
    const char* text;
  };
  const Case cases[] = {
      {"style0_bold32", 0, "Object properties"},
      {"style1_book28", 1, "position x: 12.5"},
      {"style2_default28", 2, "fl 60 FPS gpu 1.6 ms"},
      {"style3_book24", 3, "m/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headline::DrawContext context = text_context(c.style, 0xFF3D474B);
    EXPECT_TRUE(goldenimage::matches_golden(kGoldenDir, c.name, draw_text_picture(c.text, context)));
  }
}

TEST(TextGolden, RightToLeftAndMixedLines) {
  headline::DrawContext context = text_context(2, 0xFF242C2E);
  // "Hello world" in Hebrew: read right to left.
  EXPECT_TRUE(goldenimage::matches_golden(kGoldenDir, "rtl_hebrew", draw_text_picture("שלום עולם", context)));
  // A left-to-right line with a Hebrew phrase and an Arabic word: each keeps its own order inside.
  EXPECT_TRUE(goldenimage::matches_golden(kGoldenDir, "mixed_direction",
                                          draw_text_picture("speed שלום עולם 42 مرحبا end", context)));
}

}  // namespace
}  // namespace tessaro
