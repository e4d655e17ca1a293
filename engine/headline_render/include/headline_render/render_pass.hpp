#pragma once
// The UI render pass's state and the task that keeps its frame texture current: after preparing the
// tree once, every frame runs the update pass, draws the tree into a fresh canvas and writes it into
// the frame texture (the main port shows that texture over the world), then waits until one of the
// tree's observed values changes. While a conditional view's animation runs it does not wait: the
// next frame follows at once, paced by the texture's CPU-write access, which the GPU copy holds.

#include <cstdint>

#include "frescoline/bound_device.hpp"
#include "frescoline/frame_texture.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "headline_render/root_view.hpp"

namespace headline_render {

inline constexpr const char* kFrameTextureLabel = "headline render pass";

struct HeadlineRenderPass {
  RootView root;
  frescoline::FrameTexture texture;
  uint16_t width;
  uint16_t height;

  // Prints "Headline view type" and creates the transparent frame texture of the UI size.
  static futures::Async<HeadlineRenderPass> create(RootView root, frescoline::BoundDevice device, uint16_t width,
                                                   uint16_t height);
};

// The body of the task "headline render loop"; never completes.
futures::Async<futures::Unit> render_loop(HeadlineRenderPass pass);

inline constexpr const char* kRenderLoopTaskLabel = "headline render loop";

// Writes the ERROR record "SPAWNING HEADLINE RENDER LOOP", then spawns the task "headline render
// loop" (CPU, UserInteractive) on the current executor and lets it go.
void spawn_render_loop(HeadlineRenderPass pass);

}  // namespace headline_render
