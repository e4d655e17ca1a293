// The overlay's text in a text view: shaping it (a cache miss: the proposed width changes every
// time, so the view parses, shapes and lays out anew), alone and followed by drawing, beside drawing
// it again with nothing changed (a cache hit: the shaped lines are reused and only glyphs from the
// glyph cache are blended). Drawing goes into a 640 x 480 canvas with a warm glyph cache.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headline/binding.hpp"
#include "headline/draw_context.hpp"
#include "headline/framed_texture.hpp"
#include "tessaro/font_roles.hpp"
#include "tessaro/font_system.hpp"
#include "tessaro/text.hpp"
#include "tessaro/text_state.hpp"

namespace {

constexpr uint16_t kCanvasWidth = 640;
constexpr uint16_t kCanvasHeight = 480;
const std::string kOverlayText =
    "https://brightmoor.dev/ 0.1.0 \nfl  60[FPS⁝size=small] gpu 16.7[ms⁝size=small] cpu 3.2[ms⁝size=small]";

std::shared_ptr<headline::TextState> text_state() {
  std::array<tessaro::FontSource, 3> sources;
  for (size_t i = 0; i < tessaro::kFontRoles.size(); ++i) {
    auto path = std::filesystem::path(TESSARO_SOURCE_ROOT) / "assets" / tessaro::kFontAssetFolder /
                tessaro::kFontRoles[i].file_name;
    sources[i] = tessaro::read_installed_font(path.string());
    if (!sources[i]) {
      std::fprintf(stderr, "missing %s (run scripts/setup.sh)\n", path.c_str());
      std::exit(1);
    }
  }
  return std::make_shared<headline::TextState>(tessaro::FontSystem::create(std::move(sources), "en-US"));
}

struct Scene {
  Scene() : pixels(size_t{kCanvasWidth} * kCanvasHeight, 0xFF1C1408) {
    context.text_state = text_state();
    context.fill_pattern = headline::Pattern::solid(0xFF8D6A2D);
    context.proposed_width = kCanvasWidth;
    context.proposed_height = kCanvasHeight;
  }
  headline::FramedTexture canvas() { return {pixels.data(), pixels.size(), kCanvasWidth, kCanvasWidth, kCanvasHeight}; }

  headline::DrawContext context;
  std::vector<uint32_t> pixels;
  tessaro::Text text{headline::Binding<std::string>(kOverlayText)};
};

void BM_ShapeOverlayText(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.context.proposed_width ^= 1;
    benchmark::DoNotOptimize(scene.text.size(scene.context));
  }
  if (scene.text.shape_count() != static_cast<uint64_t>(state.iterations())) state.SkipWithError("not shaped every time");
}

void BM_DrawOverlayTextShapedAgain(benchmark::State& state) {
  Scene scene;
  headline::FramedTexture canvas = scene.canvas();
  scene.text.draw(scene.context, canvas);  // rasterises every glyph once
  uint64_t shaped_before = scene.text.shape_count();
  for (auto _ : state) {
    // 640 and 639 pixels both hold the text on its two lines: the same picture, a new key.
    scene.context.proposed_width ^= 1;
    scene.text.draw(scene.context, canvas);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  if (scene.text.shape_count() - shaped_before != static_cast<uint64_t>(state.iterations())) {
    state.SkipWithError("the text was not shaped every time");
  }
}

void BM_DrawOverlayTextFromTheCache(benchmark::State& state) {
  Scene scene;
  headline::FramedTexture canvas = scene.canvas();
  scene.text.draw(scene.context, canvas);
  for (auto _ : state) {
    scene.text.draw(scene.context, canvas);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  if (scene.text.shape_count() != 1) state.SkipWithError("the text was shaped again");
}

BENCHMARK(BM_ShapeOverlayText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawOverlayTextShapedAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawOverlayTextFromTheCache)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
