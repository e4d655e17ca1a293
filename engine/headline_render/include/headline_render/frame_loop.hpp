#pragma once
// The UI render loop's frames, over any texture whose `access_write()` waits for CPU-write access
// and gives a guard over its CPU side (the frame texture; tests use a bare tracker). Each frame runs
// the update pass, draws into a fresh canvas and writes it into the texture; dropping the guard ends
// the CPU use and marks the texture for the GPU. Then it waits until an observed value changes,
// except while a conditional view's animation runs: then the next frame follows at once, paced by
// the write access, which the GPU copy of the previous frame holds back.

#include <cstdint>
#include <utility>

#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "headline/draw_context.hpp"
#include "headline_render/root_view.hpp"
#include "headline_render/ui_frame.hpp"

namespace headline_render {

template <class Texture>
futures::Async<futures::Unit> frame_loop(RootView root, headline::DrawContext context, Texture texture, uint16_t width,
                                         uint16_t height) {
  for (;;) {
    waitmesh::Aggregate aggregate = frame_aggregate(root);
    UiCanvas canvas = draw_ui_frame(root, context, width, height);
    {
      auto guard = co_await texture.access_write();
      write_canvas(guard.value(), canvas);
    }
    if (canvas.animations_running || !context.animation.is_none()) continue;
    co_await aggregate.wait_any();
  }
}

}  // namespace headline_render
