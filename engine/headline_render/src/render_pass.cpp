/*
 * Creates the UI pass's frame texture and runs its frame loop as a background task. `create` makes
 * a texture of the UI size, and `render_loop` prepares the tree once, then hands the root, the
 * prepared context and the texture to `frame_loop`, which does not return. `spawn_render_loop`
 * logs, then starts that coroutine on the current executor.
 */
#include "headline_render/render_pass.hpp"

#include <iostream>
#include <utility>

#include "headline_render/frame_loop.hpp"
#include "headline_render/ui_frame.hpp"
#include "ledgerline/log.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task.hpp"

namespace headline_render {

futures::Async<HeadlineRenderPass> HeadlineRenderPass::create(RootView root, frescoline::BoundDevice device,
                                                              uint16_t width, uint16_t height) {
  std::cout << "Headline view type\n" << std::flush;
  // Each pixel starts as a default-constructed value, and the label is the one the port tests look
  // for.
  frescoline::FrameTexture texture = co_await frescoline::FrameTexture::create(
      std::move(device), kFrameTextureLabel, width, height, frescoline::TextureOptions{},
      [](uint16_t, uint16_t) { return frescoline::BGRA8UnormPixelSRGB{}; });
  co_return HeadlineRenderPass{std::move(root), std::move(texture), width, height};
}

futures::Async<futures::Unit> render_loop(HeadlineRenderPass pass) {
  // Preparation must finish before the first frame, because the context it returns carries the
  // fonts it loaded.
  headline::DrawContext context = co_await prepare_view_tree(pass.root, root_draw_context(pass.width, pass.height));
  // The frame loop never ends, so the `co_return` after it is not reached.
  co_await frame_loop(std::move(pass.root), std::move(context), std::move(pass.texture), pass.width, pass.height);
  co_return futures::Unit{};
}

void spawn_render_loop(HeadlineRenderPass pass) {
  ledgerline::error("SPAWNING HEADLINE RENDER LOOP");
  auto task = taskloom::make_task(kRenderLoopTaskLabel, taskloom::Hint::CPU, taskloom::Priority::UserInteractive,
                                  nullptr, render_loop(std::move(pass)));
  // Detaching lets the task run on with no handle kept.
  taskloom::current_executor()->spawn(std::move(task).into_type_erased()).detach();
}

}  // namespace headline_render
