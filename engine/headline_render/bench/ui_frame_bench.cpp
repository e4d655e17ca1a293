// One UI frame of the program's tree (inspector hidden, overlay shown): the update pass, the draw
// into a fresh canvas and the copy into a frame texture's CPU side, at 640 x 480 and 1280 x 960.
// `UiFrame/changing` changes the overlay's frame rate every frame, so its text is shaped anew;
// `UiFrame/unchanged` draws the same values again (shaping cached: the draw is allocation of the
// canvas, the blending of rectangle and glyphs); `Upload` is the copy alone; `Canvas` is the
// baseline of allocating the transparent canvas.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "frescoline/frame_texture.hpp"
#include "futures/block_on.hpp"
#include "headline_render/root_view.hpp"
#include "headline_render/ui_frame.hpp"
#include "waitmesh/value.hpp"

namespace {

using namespace headline_render;

struct Ui {
  waitmesh::Value<investigator::Selection> channel{investigator::Selection{}};
  waitmesh::Value<int32_t> fps{60};
  waitmesh::Value<int32_t> gpu{16};
  waitmesh::Value<int32_t> cpu{3};
  std::optional<RootView> root;
  headline::DrawContext context;
  uint16_t width;
  uint16_t height;
  frescoline::MappableTexture texture;

  Ui(uint16_t w, uint16_t h)
      : width(w),
        height(h),
        texture("ui", w, h, std::vector<std::byte>(size_t{frescoline::frame_texture_pitch(w)} * h)) {
    std::ostringstream quiet;
    std::streambuf* saved_out = std::cout.rdbuf(quiet.rdbuf());
    root.emplace(build_root_view(investigator::build_object_properties_view(channel.observer()),
                                 overlay::Overlay(fps.observer(), gpu.observer(), cpu.observer())));
    const auto saved_dir = std::filesystem::current_path();
    std::filesystem::current_path(HEADLINE_RENDER_SOURCE_ROOT);
    context = futures::block_on(prepare_view_tree(*root, root_draw_context(w, h)));
    std::filesystem::current_path(saved_dir);
    // The first frames settle the measured heights.
    for (int i = 0; i < 3; ++i) draw_ui_frame(*root, context, w, h);
    std::cout.rdbuf(saved_out);
  }
};

// One tree per size for the whole program: every tree takes 75 of the 255 binding identifiers.
Ui& ui_of(uint16_t width, uint16_t height) {
  static std::map<uint16_t, std::unique_ptr<Ui>> trees;
  auto& slot = trees[width];
  if (!slot) slot = std::make_unique<Ui>(width, height);
  return *slot;
}

void frame(benchmark::State& state, bool changing) {
  Ui& ui = ui_of(static_cast<uint16_t>(state.range(0)), static_cast<uint16_t>(state.range(1)));
  int32_t fps = 60;
  for (auto _ : state) {
    if (changing) ui.fps.set(fps = fps == 60 ? 61 : 60);
    UiCanvas canvas = draw_ui_frame(*ui.root, ui.context, ui.width, ui.height);
    write_canvas(ui.texture, canvas);
    benchmark::DoNotOptimize(ui.texture.bytes().data());
  }
}

void BM_UiFrameChanging(benchmark::State& state) { frame(state, true); }
void BM_UiFrameUnchanged(benchmark::State& state) { frame(state, false); }

void BM_Upload(benchmark::State& state) {
  Ui& ui = ui_of(static_cast<uint16_t>(state.range(0)), static_cast<uint16_t>(state.range(1)));
  UiCanvas canvas = draw_ui_frame(*ui.root, ui.context, ui.width, ui.height);
  for (auto _ : state) {
    write_canvas(ui.texture, canvas);
    benchmark::DoNotOptimize(ui.texture.bytes().data());
  }
}

void BM_Canvas(benchmark::State& state) {
  const size_t pixels = size_t(state.range(0)) * size_t(state.range(1));
  for (auto _ : state) {
    std::vector<uint32_t> canvas(pixels, 0);
    benchmark::DoNotOptimize(canvas.data());
  }
}

#define SIZES ->Args({640, 480})->Args({1280, 960})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_UiFrameChanging) SIZES;
BENCHMARK(BM_UiFrameUnchanged) SIZES;
BENCHMARK(BM_Upload) SIZES;
BENCHMARK(BM_Canvas) SIZES;

}  // namespace

BENCHMARK_MAIN();
