#pragma once
// One UI frame on the CPU, apart from the GPU: the root drawing state, the one-time preparation of
// the tree, the update pass and the draw into a fresh transparent canvas, and the copy of that canvas
// into a frame texture's CPU side. The render loop strings these together.

#include <cstdint>
#include <span>
#include <vector>

#include "frescoline/frame_texture.hpp"
#include "futures/async.hpp"
#include "headline/draw_context.hpp"
#include "headline/headline_view.hpp"

namespace headline_render {

// The root drawing state: no animation, the UI size as the proposed size, solid black fill, no
// stroke, text style 2, no fonts yet.
headline::DrawContext root_draw_context(uint16_t width, uint16_t height);

// Prepares the tree once: prints "running {n} futures in headline prep", runs the steps one after
// the other inside the interval "headline prep is sequential", prints "headline prep is finished",
// and gives back the drawing state with the fonts the steps loaded.
futures::Async<headline::DrawContext> prepare_view_tree(headline::HeadlineView& root, headline::DrawContext context);

// A drawn frame: width x height pixels, 0xAARRGGBB, tightly packed.
struct UiCanvas {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels;
  // Whether a conditional view's animation still runs, so the next frame must come without waiting.
  bool animations_running = false;
};

// The update pass, then the draw into a new canvas whose every pixel starts transparent black.
UiCanvas draw_ui_frame(headline::HeadlineView& root, headline::DrawContext& context, uint16_t width, uint16_t height);

// Copies the canvas into the texture's CPU side at (0, 0), row by row at the texture's pitch.
void write_canvas(frescoline::MappableTexture& texture, const UiCanvas& canvas);

}  // namespace headline_render
