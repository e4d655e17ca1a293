#include "headline_render/ui_frame.hpp"

#include <bit>
#include <iostream>
#include <memory>
#include <utility>

#include "headline/framed_texture.hpp"
#include "headline/prepare_list.hpp"
#include "headline/update_loop.hpp"
#include "headline_render/root_view.hpp"
#include "ledgerline/perfwarn_interval.hpp"
#include "tessaro/shared_font_system.hpp"

namespace headline_render {

headline::DrawContext root_draw_context(uint16_t width, uint16_t height) {
  headline::DrawContext context;
  context.proposed_width = width;
  context.proposed_height = height;
  context.fill_pattern = headline::Pattern::solid(0xFF000000);
  context.stroke_pattern.reset();
  context.text_style = 2;
  return context;
}

futures::Async<headline::DrawContext> prepare_view_tree(headline::HeadlineView& root, headline::DrawContext context) {
  auto shared = std::make_shared<headline::SharedFontSystem>(std::move(context));
  {
    // The list holds the handle too; it must be gone before the state is taken back out.
    headline::PrepareList list(shared);
    root.prepare(list);
    auto interval = ledgerline::PerfwarnInterval::begin("headline prep is sequential");
    std::cout << "running " << list.size() << " futures in headline prep\n" << std::flush;
    // One step at a time, in list order: a step that is pending is polled again when woken.
    for (headline::PrepareStep& step : list.steps()) co_await std::move(step);
    list = headline::PrepareList();
    std::cout << "headline prep is finished\n" << std::flush;
    std::move(interval).end();
  }
  co_return headline::SharedFontSystem::into_context(std::move(shared));
}

UiCanvas draw_ui_frame(headline::HeadlineView& root, headline::DrawContext& context, uint16_t width, uint16_t height) {
  headline::run_update_loop(root);
  UiCanvas canvas{width, height, std::vector<uint32_t>(size_t{width} * height, 0x00000000), false};
  headline::FramedTexture texture(canvas.pixels.data(), canvas.pixels.size(), width, width, height);
  context.animations_running = false;
  root.draw(context, texture);
  canvas.animations_running = context.animations_running;
  return canvas;
}

void write_canvas(frescoline::MappableTexture& texture, const UiCanvas& canvas) {
  // 0xAARRGGBB words lie in memory (little-endian) as B, G, R, A bytes: the texture's pixel layout,
  // so the canvas is handed over as it is, without a converted copy (the write copies bytes).
  static_assert(sizeof(frescoline::BGRA8UnormPixelSRGB) == sizeof(uint32_t));
  static_assert(std::endian::native == std::endian::little);
  const auto* pixels = reinterpret_cast<const frescoline::BGRA8UnormPixelSRGB*>(canvas.pixels.data());
  texture.write_region(std::span(pixels, canvas.pixels.size()), canvas.width, 0, 0);
}

waitmesh::Aggregate frame_aggregate(RootView& root) {
  auto& stack = root.child();
  investigator::Investigator& inspector = stack.template child<0>();
  overlay::Overlay& status = stack.template child<1>();
  waitmesh::Aggregate aggregate;
  aggregate.push(inspector.observer());
  aggregate.push(inspector.title_height_observer());
  aggregate.push(status.frames_per_second());
  aggregate.push(status.gpu_time());
  aggregate.push(status.cpu_time());
  return aggregate;
}

}  // namespace headline_render
