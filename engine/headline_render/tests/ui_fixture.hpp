#pragma once
// The program's view tree without a GPU: an inspector channel and three reporter values the test
// sets, a clock it moves, the fonts the preparation loads, and frames drawn into canvases. A tree
// takes 75 of a process's 255 binding identifiers, so a test that builds one runs in a process of its
// own (testkit/own_process.hpp).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "futures/block_on.hpp"
#include "goldenimage/golden_image.hpp"
#include "headline_render/root_view.hpp"
#include "headline_render/ui_frame.hpp"
#include "investigatable/investigatable.hpp"
#include "platform/instant.hpp"
#include "waitmesh/value.hpp"

namespace headline_render::testing {

inline const std::filesystem::path kGoldenDir = HEADLINE_RENDER_GOLDEN_DIR;
inline const std::filesystem::path kSourceRoot = HEADLINE_RENDER_SOURCE_ROOT;

// What the vehicle publishes while it is selected.
inline investigator::Selection vehicle_selected() {
  return {investigator::Investigatable{{investigator::ObjectProperties{0, "hi from vandrel", {1.0f, 0.0f, 0.0f}}}}};
}

class UiTree : public ::testing::Test {
 protected:
  static platform::Instant now() { return clock_now; }
  static platform::Instant at_ms(double ms) {
    const auto nanos = static_cast<uint64_t>(ms * 1'000'000.0);
    return platform::Instant{kStart.secs + static_cast<int64_t>(nanos / 1'000'000'000), static_cast<uint32_t>(nanos % 1'000'000'000)};
  }

  void SetUp() override { clock_now = kStart; }

  // Builds the tree and prepares it; the preparation's output is returned.
  std::string build(uint16_t width = 640, uint16_t height = 480) {
    width_ = width;
    height_ = height;
    root_.emplace(build_root_view(investigator::build_object_properties_view(channel.observer(), &now),
                                  overlay::Overlay(fps.observer(), gpu.observer(), cpu.observer())));
    // The fonts are found in the repository's assets folder.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(kSourceRoot);
    ::testing::internal::CaptureStdout();
    context_ = futures::block_on(prepare_view_tree(*root_, root_draw_context(width, height)));
    std::string out = ::testing::internal::GetCapturedStdout();
    std::filesystem::current_path(saved);
    return out;
  }

  // One frame at the given time on the test clock.
  UiCanvas frame(double ms) {
    clock_now = at_ms(ms);
    return draw_ui_frame(*root_, context_, width_, height_);
  }

  static goldenimage::Picture picture(const UiCanvas& canvas) { return {canvas.width, canvas.height, canvas.pixels}; }

  static constexpr platform::Instant kStart{1000, 0};
  static inline platform::Instant clock_now;
  waitmesh::Value<investigator::Selection> channel{investigator::Selection{}};
  waitmesh::Value<int32_t> fps{60};
  waitmesh::Value<int32_t> gpu{16};
  waitmesh::Value<int32_t> cpu{3};
  std::optional<RootView> root_;
  headline::DrawContext context_;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
};

}  // namespace headline_render::testing
