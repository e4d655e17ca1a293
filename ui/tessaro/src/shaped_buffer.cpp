#include "tessaro/shaped_buffer.hpp"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <utility>

#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace tessaro {

size_t GlyphCacheKeyHash::operator()(const GlyphCacheKey& key) const {
  uint64_t h = key.face;
  h = h * 0x9E3779B97F4A7C15ull ^ key.glyph_id;
  h = h * 0x9E3779B97F4A7C15ull ^ key.size_bits;
  h = h * 0x9E3779B97F4A7C15ull ^ (uint64_t{key.x_bin} << 8 | key.y_bin);
  return static_cast<size_t>(h ^ (h >> 29));
}

SubpixelPosition subpixel_position(float position) {
  // Nearest quarter, then split into whole pixels (rounded down) and the quarter step.
  auto quarters = platform::saturating_cast<int64_t>(std::floor(position * 4.0f + 0.5f));
  int64_t whole = quarters >= 0 ? quarters / 4 : -((-quarters + 3) / 4);
  auto bin = static_cast<uint8_t>(quarters - whole * 4);
  return {static_cast<int32_t>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX)), bin};
}

PhysicalGlyph LayoutGlyph::physical() const {
  SubpixelPosition px = subpixel_position(x + x_offset);
  SubpixelPosition py = subpixel_position(y);
  return {{face, glyph_id, std::bit_cast<uint32_t>(font_size), px.bin, py.bin}, px.whole, py.whole};
}

namespace {

// Sizes from markup can be anything a float holds; the engine shapes with a sane one.
constexpr float kLargestSize = 4096.0f;
float sane_size(float size) {
  if (!(size > 0.0f)) return 0.0f;  // NaN, zero and negative sizes
  return std::min(size, kLargestSize);
}

// Tab stops lie this many blank widths apart.
constexpr float kTabWidthInBlanks = 8.0f;

struct Utf16Text {
  std::vector<UChar> units;
  std::vector<size_t> byte_of_unit;  // per unit, the first byte of its character; then the length
};

Utf16Text to_utf16(std::string_view text) {
  Utf16Text out;
  auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(text.data(), i, length, c);
    UChar pair[2];
    int32_t count = 0;
    U16_APPEND_UNSAFE(pair, count, c);
    for (int32_t k = 0; k < count; ++k) {
      out.units.push_back(pair[k]);
      out.byte_of_unit.push_back(static_cast<size_t>(start));
    }
  }
  out.byte_of_unit.push_back(text.size());
  return out;
}

UChar32 code_point_at(std::string_view text, size_t offset) {
  auto i = static_cast<int32_t>(offset);
  UChar32 c;
  U8_NEXT_OR_FFFD(text.data(), i, static_cast<int32_t>(text.size()), c);
  return c;
}

// The embedding level of every byte, and whether the paragraph runs right to left.
bool bidi_levels(const Utf16Text& text, std::vector<uint8_t>& levels) {
  if (text.units.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  auto count = static_cast<int32_t>(text.units.size());
  UBiDi* bidi = ubidi_openSized(count, 0, &status);
  ubidi_setPara(bidi, text.units.data(), count, UBIDI_DEFAULT_LTR, nullptr, &status);
  const UBiDiLevel* unit_levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
  bool rtl = false;
  if (U_SUCCESS(status) && unit_levels != nullptr) {
    rtl = (ubidi_getParaLevel(bidi) & 1) != 0;
    for (int32_t u = 0; u < count; ++u) {
      size_t from = text.byte_of_unit[static_cast<size_t>(u)];
      size_t to = text.byte_of_unit[static_cast<size_t>(u) + 1];
      for (size_t b = from; b < std::max(from + 1, to) && b < levels.size(); ++b) levels[b] = unit_levels[u];
    }
  }
  ubidi_close(bidi);
  return rtl;
}

// Byte offsets where a line may start, from 0 to the length.
std::vector<size_t> line_breaks(const Utf16Text& text, const std::string& locale) {
  std::vector<size_t> breaks;
  size_t length = text.byte_of_unit.back();
  if (!text.units.empty()) {
    std::string icu_locale = locale;
    std::replace(icu_locale.begin(), icu_locale.end(), '-', '_');
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_LINE, icu_locale.c_str(), text.units.data(),
                                   static_cast<int32_t>(text.units.size()), &status);
    if (U_SUCCESS(status)) {
      for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it)) {
        breaks.push_back(text.byte_of_unit[static_cast<size_t>(b)]);
      }
    }
    ubrk_close(it);
  }
  if (breaks.empty() || breaks.front() != 0) breaks.insert(breaks.begin(), 0);
  if (breaks.back() != length) breaks.push_back(length);
  return breaks;
}

using ShapedGlyph = ShapedBuffer::ShapedGlyph;

struct ShapeRequest {
  std::string_view text;  // the whole paragraph, for context
  size_t start;
  size_t end;
  uint8_t level;
  const Attrs* attrs;
  hb_language_t language;
};

// A tab (the first glyph of a tab's cluster) is drawn as the face's blank, so no other face is
// asked for it, and is given stops eight of those blanks apart. A face without a blank keeps the
// tab's own glyph and spaces the stops by its advance.
void mark_tabs(const Face& face, std::string_view text, std::vector<ShapedGlyph>& glyphs) {
  std::optional<std::pair<hb_codepoint_t, float>> blank;
  bool looked_up = false;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    ShapedGlyph& glyph = glyphs[i];
    if (text[glyph.start] != '\t' || (i > 0 && glyphs[i - 1].start == glyph.start)) continue;
    if (!looked_up) {
      looked_up = true;
      hb_codepoint_t id = 0;
      if (hb_font_get_nominal_glyph(face.hb_font(), ' ', &id)) {
        blank.emplace(id, static_cast<float>(hb_font_get_glyph_h_advance(face.hb_font(), id)) / 64.0f);
      }
    }
    if (blank) {
      glyph.glyph_id = blank->first;
      glyph.advance = blank->second;
      glyph.x_offset = 0;
      glyph.y_offset = 0;
    }
    glyph.tab_stop = kTabWidthInBlanks * glyph.advance;
  }
}

// One face's glyphs for bytes [start, end) of the paragraph, in logical order.
std::vector<ShapedGlyph> shape_with_face(const FontSystem& fonts, uint16_t face_index, const ShapeRequest& request) {
  const Face& face = fonts.face(face_index);
  float size = sane_size(request.attrs->metrics.font_size);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, request.text.data(), static_cast<int>(request.text.size()),
                     static_cast<unsigned>(request.start), static_cast<int>(request.end - request.start));
  hb_buffer_set_direction(buffer, (request.level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_language(buffer, request.language);
  hb_buffer_guess_segment_properties(buffer);
  int scale = platform::saturating_cast<int>(std::round(size * 64.0f));
  hb_font_set_scale(face.hb_font(), scale, scale);
  hb_shape(face.hb_font(), buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  FaceMetrics metrics = face.metrics(size);
  float line_height = sane_size(request.attrs->metrics.line_height);
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph glyph;
    glyph.start = infos[i].cluster;
    glyph.glyph_id = infos[i].codepoint;
    glyph.advance = static_cast<float>(positions[i].x_advance) / 64.0f;
    glyph.x_offset = static_cast<float>(positions[i].x_offset) / 64.0f;
    glyph.y_offset = -static_cast<float>(positions[i].y_offset) / 64.0f;
    glyph.font_size = size;
    glyph.line_height = line_height;
    glyph.metrics = metrics;
    glyph.face = face_index;
    glyph.level = request.level;
    glyph.color = request.attrs->color;
    UChar32 c = code_point_at(request.text, glyph.start);
    glyph.whitespace = u_isUWhiteSpace(c) || c == '\t';
    glyphs.push_back(glyph);
  }
  hb_buffer_destroy(buffer);
  // Right-to-left runs come out in visual order; layout works in logical order.
  if ((request.level & 1) != 0) std::reverse(glyphs.begin(), glyphs.end());
  mark_tabs(face, request.text, glyphs);
  size_t next = request.end;
  for (size_t i = glyphs.size(); i-- > 0;) {
    if (i + 1 < glyphs.size() && glyphs[i + 1].start != glyphs[i].start) next = glyphs[i + 1].start;
    glyphs[i].end = next;
  }
  return glyphs;
}

bool all_present(const std::vector<ShapedGlyph>& glyphs) {
  return std::none_of(glyphs.begin(), glyphs.end(), [](const ShapedGlyph& g) { return g.glyph_id == 0; });
}

// Shapes with `primary`; clusters it has no glyph for are shaped again with the first fallback face
// that has all of theirs, else keep the primary's missing-glyph boxes.
void shape_with_fallback(const FontSystem& fonts, uint16_t primary, const ShapeRequest& request,
                         std::vector<ShapedGlyph>& out) {
  std::vector<ShapedGlyph> glyphs = shape_with_face(fonts, primary, request);
  if (all_present(glyphs)) {
    out.insert(out.end(), glyphs.begin(), glyphs.end());
    return;
  }
  size_t i = 0;
  while (i < glyphs.size()) {
    if (glyphs[i].glyph_id != 0) {
      out.push_back(glyphs[i++]);
      continue;
    }
    // The missing stretch, widened to whole clusters.
    size_t cluster = glyphs[i].start;
    while (!out.empty() && out.back().start == cluster) out.pop_back();
    while (i > 0 && glyphs[i - 1].start == cluster) --i;
    size_t j = i + 1;
    while (j < glyphs.size() && (glyphs[j].glyph_id == 0 || glyphs[j].start == glyphs[j - 1].start)) ++j;
    ShapeRequest missing = request;
    missing.start = glyphs[i].start;
    missing.end = glyphs[j - 1].end;
    bool replaced = false;
    for (uint16_t face : fonts.fallbacks(primary)) {
      std::vector<ShapedGlyph> alternative = shape_with_face(fonts, face, missing);
      if (!alternative.empty() && all_present(alternative)) {
        out.insert(out.end(), alternative.begin(), alternative.end());
        replaced = true;
        break;
      }
    }
    if (!replaced) out.insert(out.end(), glyphs.begin() + static_cast<ptrdiff_t>(i), glyphs.begin() + static_cast<ptrdiff_t>(j));
    i = j;
  }
}

// A run of the joined text: bytes [start, end) with their attributes.
struct Span {
  size_t start;
  size_t end;
  const Attrs* attrs;
};

// The runs' attributes at a byte of the joined text, none where no run lies.
const Attrs* attrs_at(const std::vector<Span>& spans, size_t offset) {
  for (const Span& span : spans) {
    if (offset >= span.start && offset < span.end) return span.attrs;
  }
  return nullptr;
}

ShapedBuffer::Paragraph shape_paragraph(const FontSystem& fonts, std::string_view joined, size_t from, size_t to,
                                        const std::vector<Span>& spans, const Metrics& defaults,
                                        hb_language_t language) {
  ShapedBuffer::Paragraph paragraph;
  std::string_view text = joined.substr(from, to - from);
  Utf16Text utf16 = to_utf16(text);
  std::vector<uint8_t> levels(text.size(), 0);
  paragraph.rtl = bidi_levels(utf16, levels);
  paragraph.breaks = line_breaks(utf16, fonts.locale());

  // Lines without glyphs take the metrics of the run they stand in (the one ending in the line
  // break before an empty paragraph), else the buffer's.
  const Attrs* empty_attrs = attrs_at(spans, from);
  if (empty_attrs == nullptr && from > 0) empty_attrs = attrs_at(spans, from - 1);
  Metrics empty_metrics = empty_attrs != nullptr ? empty_attrs->metrics : defaults;
  paragraph.empty_line_height = sane_size(empty_metrics.line_height);
  // Without a face that could be read there is nothing to shape with: the paragraph has no glyphs.
  const bool can_shape = fonts.has_usable_face();
  if (can_shape) {
    uint16_t face = fonts.match(empty_attrs != nullptr ? empty_attrs->family : std::string_view{}, 400);
    paragraph.empty_metrics = fonts.face(face).metrics(sane_size(empty_metrics.font_size));
  }
  if (!can_shape || text.empty()) return paragraph;

  // Segments of one level and one run, each shaped on its own.
  size_t start = 0;
  while (start < text.size()) {
    const Attrs* attrs = attrs_at(spans, from + start);
    size_t end = start + 1;
    while (end < text.size() && levels[end] == levels[start] && attrs_at(spans, from + end) == attrs) ++end;
    if (attrs != nullptr) {
      ShapeRequest request{text, start, end, levels[start], attrs, language};
      shape_with_fallback(fonts, fonts.match(attrs->family, attrs->weight), request, paragraph.glyphs);
    }
    start = end;
  }
  return paragraph;
}

using GlyphRange = std::pair<size_t, size_t>;

// How far a glyph moves the pen from `pen`, the distance from its line's start in logical order:
// a tab to its next stop (from a stop itself, to the one after), anything else by its advance.
float advance_at(const ShapedGlyph& glyph, float pen) {
  if (!(glyph.tab_stop > 0.0f)) return glyph.advance;
  return (std::floor(pen / glyph.tab_stop) + 1.0f) * glyph.tab_stop - pen;
}

// The pen after glyphs [from, to) laid from `pen`.
float pen_after(const std::vector<ShapedGlyph>& glyphs, size_t from, size_t to, float pen) {
  for (size_t k = from; k < to; ++k) pen += advance_at(glyphs[k], pen);
  return pen;
}

// Lines of a paragraph as ranges of its logical glyphs: words are kept whole while they fit, a word
// wider than the width is broken between glyph clusters on lines of its own. Whitespace at the end
// of a line may hang past the width.
std::vector<GlyphRange> wrap(const ShapedBuffer::Paragraph& paragraph, std::optional<float> width) {
  const auto& glyphs = paragraph.glyphs;
  if (!width || glyphs.empty()) return {{0, glyphs.size()}};
  float limit = *width;
  std::vector<GlyphRange> lines;
  size_t line_start = 0;
  float line_w = 0;
  size_t i = 0;
  while (i < glyphs.size()) {
    auto next_break = std::upper_bound(paragraph.breaks.begin(), paragraph.breaks.end(), glyphs[i].start);
    size_t word_end = next_break == paragraph.breaks.end() ? std::numeric_limits<size_t>::max() : *next_break;
    size_t j = i;
    while (j < glyphs.size() && glyphs[j].start < word_end) ++j;
    size_t ink_end = j;  // trailing whitespace may hang past the width
    while (ink_end > i && glyphs[ink_end - 1].whitespace) --ink_end;

    // Tabs make a word's width depend on where it starts, so it is measured where it would stand.
    float ink_here = pen_after(glyphs, i, ink_end, line_w);
    if (ink_here <= limit) {
      line_w = pen_after(glyphs, ink_end, j, ink_here);
    } else if (pen_after(glyphs, i, ink_end, 0) <= limit) {
      if (i != line_start) lines.emplace_back(line_start, i);
      line_start = i;
      line_w = pen_after(glyphs, i, j, 0);
    } else {
      if (i != line_start) lines.emplace_back(line_start, i);
      line_start = i;
      line_w = 0;
      for (size_t k = i; k < j; ++k) {
        bool cluster_start = k == i || glyphs[k].start != glyphs[k - 1].start;
        if (cluster_start && k != line_start && !glyphs[k].whitespace &&
            line_w + advance_at(glyphs[k], line_w) > limit) {
          lines.emplace_back(line_start, k);
          line_start = k;
          line_w = 0;
        }
        line_w += advance_at(glyphs[k], line_w);
      }
    }
    i = j;
  }
  lines.emplace_back(line_start, glyphs.size());
  return lines;
}

// Display order of a line's glyphs: every maximal stretch at or above each odd-or-higher level is
// reversed, from the highest level down.
std::vector<size_t> visual_order(const std::vector<ShapedGlyph>& glyphs, GlyphRange range) {
  std::vector<size_t> order(range.second - range.first);
  std::iota(order.begin(), order.end(), range.first);
  if (order.empty()) return order;
  uint8_t highest = 0;
  uint8_t lowest_odd = std::numeric_limits<uint8_t>::max();
  for (size_t index : order) {
    uint8_t level = glyphs[index].level;
    highest = std::max(highest, level);
    if ((level & 1) != 0) lowest_odd = std::min(lowest_odd, level);
  }
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    size_t k = 0;
    while (k < order.size()) {
      if (glyphs[order[k]].level < level) {
        ++k;
        continue;
      }
      size_t stretch_end = k;
      while (stretch_end < order.size() && glyphs[order[stretch_end]].level >= level) ++stretch_end;
      std::reverse(order.begin() + static_cast<ptrdiff_t>(k), order.begin() + static_cast<ptrdiff_t>(stretch_end));
      k = stretch_end;
    }
  }
  return order;
}

}  // namespace

void ShapedBuffer::set_size(std::optional<float> width, std::optional<float> height) {
  width_ = width;
  height_ = height;
  layout();
}

void ShapedBuffer::set_rich_text(const FontSystem& fonts, std::span<const RichRun> runs) {
  std::string joined;
  std::vector<Span> spans;
  for (const RichRun& run : runs) {
    spans.push_back({joined.size(), joined.size() + run.text.size(), &run.attrs});
    joined += run.text;
  }
  if (joined.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) {
    platform::fatal("text too long to shape: " + std::to_string(joined.size()) + " bytes");
  }
  hb_language_t language = hb_language_from_string(fonts.locale().c_str(), -1);

  // Paragraphs end at "\n", "\r\n" or "\r"; a text ending in a line break has an empty last one.
  paragraphs_.clear();
  size_t from = 0;
  for (;;) {
    size_t stop = joined.find_first_of("\r\n", from);
    size_t to = stop == std::string::npos ? joined.size() : stop;
    paragraphs_.push_back(shape_paragraph(fonts, joined, from, to, spans, metrics_, language));
    if (stop == std::string::npos) break;
    from = stop + 1;
    if (joined[stop] == '\r' && from < joined.size() && joined[from] == '\n') ++from;
  }
  layout();
}

void ShapedBuffer::layout() {
  visible_.clear();
  float line_top = 0;
  size_t line_index = 0;
  for (const Paragraph& paragraph : paragraphs_) {
    for (GlyphRange range : wrap(paragraph, width_)) {
      LayoutRun run;
      run.line_index = line_index++;
      run.rtl = paragraph.rtl;
      float line_height = 0;
      FaceMetrics metrics;
      if (range.first == range.second) {
        line_height = paragraph.empty_line_height;
        metrics = paragraph.empty_metrics;
      }
      // Advances in logical order, where tab stops are counted; glyphs are placed in visual order.
      std::vector<float> advances(range.second - range.first);
      float logical_pen = 0;
      for (size_t index = range.first; index < range.second; ++index) {
        advances[index - range.first] = advance_at(paragraph.glyphs[index], logical_pen);
        logical_pen += advances[index - range.first];
      }
      float pen = 0;
      for (size_t index : visual_order(paragraph.glyphs, range)) {
        const ShapedGlyph& shaped = paragraph.glyphs[index];
        float advance = advances[index - range.first];
        line_height = std::max(line_height, shaped.line_height);
        metrics.ascent = std::max(metrics.ascent, shaped.metrics.ascent);
        metrics.descent = std::max(metrics.descent, shaped.metrics.descent);
        LayoutGlyph glyph;
        glyph.start = shaped.start;
        glyph.end = shaped.end;
        glyph.x = pen;
        glyph.y = shaped.y_offset;
        glyph.w = advance;
        glyph.x_offset = shaped.x_offset;
        glyph.font_size = shaped.font_size;
        glyph.face = shaped.face;
        glyph.glyph_id = shaped.glyph_id;
        glyph.level = shaped.level;
        glyph.color = shaped.color;
        run.glyphs.push_back(glyph);
        pen += advance;
      }
      // The glyphs' ink box is centred in the line's height; the baseline sits its ascent below
      // the box's top.
      float ink_height = metrics.ascent + metrics.descent;
      run.line_top = line_top;
      run.line_y = line_top + (line_height - ink_height) / 2.0f + metrics.ascent;
      run.line_height = line_height;
      run.line_w = pen;
      line_top += line_height;
      if (run.line_y >= 0.0f && (!height_ || run.line_y <= *height_)) visible_.push_back(std::move(run));
    }
  }
}

}  // namespace tessaro
