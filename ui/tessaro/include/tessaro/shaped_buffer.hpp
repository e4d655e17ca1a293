#pragma once
// Shaped, laid-out rich text. Runs of text with their own attributes are split into paragraphs at
// line breaks; each paragraph is given its bidirectional levels and break opportunities (ICU),
// shaped run by run (HarfBuzz, characters a face lacks shaped again with the next face that has
// them), wrapped at the width (between words, and between glyphs for a word wider than the width)
// and reordered for display. A tab moves the pen to the next stop; stops lie every eight blank
// widths of the tab's face, counted from the start of its line.
//
//   tessaro::ShapedBuffer buffer({10.0f, 10.0f});
//   buffer.set_size(300.0f, std::nullopt);                 // wrap at 300 pixels, no height bound
//   buffer.set_rich_text(fonts, runs);
//   for (const auto& run : buffer.layout_runs()) { ... }  // lines whose baseline is within the height

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tessaro/font_system.hpp"
#include "tessaro/layout_run.hpp"

namespace tessaro {

// Font size and line height in pixels.
struct Metrics {
  float font_size = 0;
  float line_height = 0;
};

struct Attrs {
  std::string family;
  std::optional<uint32_t> color;  // 0xAARRGGBB
  Metrics metrics;
  uint16_t weight = 400;
  // Style and stretch are always normal: the program asks for nothing else.
};

struct RichRun {
  std::string text;
  Attrs attrs;
};

class ShapedBuffer {
 public:
  // `metrics` serve lines that no run covers (an empty text, an empty paragraph after the last run).
  explicit ShapedBuffer(Metrics metrics) : metrics_(metrics) {}

  // Bounds in pixels; none means unbounded. Lays out again when text is already set.
  void set_size(std::optional<float> width, std::optional<float> height);

  // Replaces the text, shapes it with `fonts` and lays it out.
  void set_rich_text(const FontSystem& fonts, std::span<const RichRun> runs);

  // The laid-out lines in order, those whose baseline lies within [0, height].
  const std::vector<LayoutRun>& layout_runs() const { return visible_; }

  // One shaped glyph in logical order, with what layout needs of it.
  struct ShapedGlyph {
    size_t start = 0;
    size_t end = 0;
    float advance = 0;   // a tab's comes from its stops, at layout
    float tab_stop = 0;  // for a tab, the distance between its stops; 0 for every other glyph
    float x_offset = 0;
    float y_offset = 0;  // downward
    float font_size = 0;
    float line_height = 0;
    FaceMetrics metrics;
    uint16_t face = 0;
    uint32_t glyph_id = 0;
    uint8_t level = 0;
    bool whitespace = false;
    std::optional<uint32_t> color;
  };
  struct Paragraph {
    std::vector<ShapedGlyph> glyphs;  // logical order
    std::vector<size_t> breaks;      // byte offsets where a line may start, ascending, with 0
    bool rtl = false;
    // For a paragraph without glyphs.
    float empty_line_height = 0;
    FaceMetrics empty_metrics;
  };

 private:
  void layout();

  Metrics metrics_;
  std::optional<float> width_;
  std::optional<float> height_;
  std::vector<Paragraph> paragraphs_;
  std::vector<LayoutRun> visible_;
};

}  // namespace tessaro
