#include "headline_render/render_pass.hpp"

#include <iostream>
#include <utility>

#include "headline_render/ui_frame.hpp"

namespace headline_render {

futures::Async<HeadlineRenderPass> HeadlineRenderPass::create(RootView root, frescoline::BoundDevice device,
                                                              uint16_t width, uint16_t height) {
  std::cout << "Headline view type\n" << std::flush;
  frescoline::FrameTexture texture = co_await frescoline::FrameTexture::create(
      std::move(device), kFrameTextureLabel, width, height, frescoline::TextureOptions{},
      [](uint16_t, uint16_t) { return frescoline::BGRA8UnormPixelSRGB{}; });
  co_return HeadlineRenderPass{std::move(root), std::move(texture), width, height};
}

futures::Async<futures::Unit> render_loop(HeadlineRenderPass pass) {
  headline::DrawContext context =
      co_await prepare_view_tree(pass.root, root_draw_context(pass.width, pass.height));
  for (;;) {
    waitmesh::Aggregate aggregate = frame_aggregate(pass.root);
    UiCanvas canvas = draw_ui_frame(pass.root, context, pass.width, pass.height);
    {
      // Held only while the canvas is copied; dropping the guard ends the CPU use and marks the
      // texture for the next GPU frame.
      auto guard = co_await pass.texture.access_write();
      write_canvas(guard.value(), canvas);
    }
    // A reveal or hide in progress: draw the next frame now; the write access above paces it.
    if (canvas.animations_running || context.animation.direction != headline::AnimationDirection::None) continue;
    co_await aggregate.wait_any();
  }
}

}  // namespace headline_render
