// Blending a text image the size of the overlay's (two lines of 28-pixel text, 520 x 66) into the
// overlay's opaque background, with the canvas's table form beside the powf formula form, and a
// translucent fill where every pixel takes the full blend. Before measuring, the program checks that
// both forms give identical bytes and stops if they do not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "headline/blend.hpp"
#include "headline/framed_texture.hpp"
#include "platform/unit_byte.hpp"

namespace {

constexpr uint16_t kWidth = 520;
constexpr uint16_t kHeight = 66;
constexpr uint32_t kBackground = 0xFF1C1408;  // the overlay's box
constexpr uint32_t kTextColour = 0x008D6A2D;  // the overlay's text, alpha from coverage

// Length of [low, high] inside the pixel [p, p + 1].
float overlap(float p, float low, float high) { return std::max(0.0f, std::min(p + 1.0f, high) - std::max(p, low)); }

// Glyph-like coverage: cells of 17 x 28 pixels on two lines, each with two or three anti-aliased
// strokes (stems and bars at fractional positions), so most pixels are empty, some covered and the
// edges partly covered, as in rasterised text.
std::vector<uint32_t> text_image() {
  std::vector<uint32_t> image(size_t{kWidth} * kHeight, 0);
  uint32_t state = 2024;
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (uint16_t line = 0; line < 2; ++line) {
    const float top = 6.0f + line * 30.0f;
    for (uint16_t cell = 0; cell * 17 + 17 <= kWidth; ++cell) {
      if (next() % 7 == 0) continue;  // a blank
      const float left = cell * 17.0f + (next() % 8) / 8.0f;
      const uint32_t shape = next();
      for (uint16_t y = static_cast<uint16_t>(top); y < top + 24.0f && y < kHeight; ++y) {
        for (uint16_t x = static_cast<uint16_t>(left); x < left + 17.0f && x < kWidth; ++x) {
          float coverage = 0.0f;
          const float inside_x = overlap(x, left + 2.3f, left + 13.7f);
          const float inside_y = overlap(y, top + 0.4f, top + 21.6f);
          if (shape & 1) coverage = std::max(coverage, overlap(x, left + 2.3f, left + 4.7f) * inside_y);
          if (shape & 2) coverage = std::max(coverage, overlap(x, left + 11.3f, left + 13.7f) * inside_y);
          if (shape & 4) coverage = std::max(coverage, overlap(y, top + 0.4f, top + 2.8f) * inside_x);
          if (shape & 8) coverage = std::max(coverage, overlap(y, top + 10.5f, top + 12.9f) * inside_x);
          if (shape & 16) coverage = std::max(coverage, overlap(y, top + 19.2f, top + 21.6f) * inside_x);
          image[size_t{kWidth} * y + x] = uint32_t{platform::unit_to_byte(coverage)} << 24 | kTextColour;
        }
      }
    }
  }
  return image;
}

const std::vector<uint32_t>& image() {
  static const std::vector<uint32_t> pixels = text_image();
  return pixels;
}

void blend_with_table(std::vector<uint32_t>& canvas) {
  headline::FramedTexture texture(canvas.data(), canvas.size(), kWidth, kWidth, kHeight);
  texture.blend_image(image().data(), kWidth, kWidth, kHeight);
}

void blend_with_formula(std::vector<uint32_t>& canvas) {
  const uint32_t* source = image().data();
  for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = headline::blend_pixel_formula(canvas[i], source[i]);
}

// Runs `blend` on a fresh copy of the overlay's background every iteration.
template <class Blend>
void measure(benchmark::State& state, Blend blend) {
  std::vector<uint32_t> canvas;
  for (auto _ : state) {
    canvas.assign(size_t{kWidth} * kHeight, kBackground);
    blend(canvas);
    benchmark::DoNotOptimize(canvas.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_TextImage_Table(benchmark::State& state) { measure(state, blend_with_table); }
void BM_TextImage_Formula(benchmark::State& state) { measure(state, blend_with_formula); }

// Every pixel translucent: the full blend each time, no shortcut.
void BM_TranslucentFill_Table(benchmark::State& state) {
  measure(state, [](std::vector<uint32_t>& canvas) {
    headline::FramedTexture texture(canvas.data(), canvas.size(), kWidth, kWidth, kHeight);
    texture.fill_color(0x808D6A2D);
  });
}
void BM_TranslucentFill_Formula(benchmark::State& state) {
  measure(state, [](std::vector<uint32_t>& canvas) {
    for (uint32_t& pixel : canvas) pixel = headline::blend_pixel_formula(pixel, 0x808D6A2D);
  });
}

BENCHMARK(BM_TextImage_Table);
BENCHMARK(BM_TextImage_Formula);
BENCHMARK(BM_TranslucentFill_Table);
BENCHMARK(BM_TranslucentFill_Formula);

// Both forms must give the same bytes for the measured work.
bool forms_agree() {
  std::vector<uint32_t> table(size_t{kWidth} * kHeight, kBackground);
  std::vector<uint32_t> formula = table;
  blend_with_table(table);
  blend_with_formula(formula);
  size_t empty = 0;
  size_t full = 0;
  for (uint32_t pixel : image()) {
    empty += (pixel >> 24) == 0;
    full += (pixel >> 24) == 255;
  }
  std::printf("text image %u x %u: %zu empty, %zu fully covered, %zu partly covered pixels\n", kWidth, kHeight,
              empty, full, image().size() - empty - full);
  if (table != formula) {
    std::fprintf(stderr, "the table form and the formula form differ\n");
    return false;
  }
  std::printf("table and formula forms give identical bytes\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!forms_agree()) return EXIT_FAILURE;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}
