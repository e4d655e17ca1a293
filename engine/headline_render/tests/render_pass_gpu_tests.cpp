// The UI render pass on the machine's Vulkan driver (offscreen): its one frame texture, made
// transparent at the UI size, is what the main port's UI pass draws and what the render loop writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "frescoline/engine.hpp"
#include "frescoline/resource_tracker.hpp"
#include "frescoline/view.hpp"
#include "futures/block_on.hpp"
#include "headline_render/render_pass.hpp"
#include "passes/ui_pass.hpp"
#include "testkit/counting_waker.hpp"
#include "testkit/frame_dump.hpp"
#include "testkit/own_process.hpp"
#include "testkit/temporary_directory.hpp"
#include "testkit/vulkan_driver.hpp"
#include "ui_fixture.hpp"

namespace headline_render::testing {
namespace {

using Clock = std::chrono::steady_clock;
using frescoline::TrackerState;

// Generous: lavapipe on a busy machine of two cores.
constexpr auto kLimit = std::chrono::seconds(60);

frescoline::Engine offscreen_engine(uint16_t width, uint16_t height) {
  auto engine = futures::block_on(
      frescoline::Engine::create(frescoline::View::offscreen({width, height, 1.0}), {200.0f, 175.0f, 550.0f}));
  if (!engine) ADD_FAILURE() << platform::debug_string(engine.error());
  testkit::keep_vulkan_driver_loaded();
  return std::move(engine).value();
}

// The views of the program's tree on values the test holds.
struct UiValues {
  waitmesh::Value<investigator::Selection> channel{investigator::Selection{}};
  waitmesh::Value<int32_t> fps{60};
  waitmesh::Value<int32_t> gpu{16};
  waitmesh::Value<int32_t> cpu{3};

  RootView root() {
    ::testing::internal::CaptureStdout();
    RootView view = build_root_view(investigator::build_object_properties_view(channel.observer()),
                                    overlay::Overlay(fps.observer(), gpu.observer(), cpu.observer()));
    ::testing::internal::GetCapturedStdout();
    return view;
  }
};

HeadlineRenderPass create_pass(UiValues& values, const frescoline::Engine& engine, uint16_t width, uint16_t height,
                               std::string& out) {
  RootView root = values.root();
  ::testing::internal::CaptureStdout();
  HeadlineRenderPass pass =
      futures::block_on(HeadlineRenderPass::create(std::move(root), engine.bound_device(), width, height));
  out = ::testing::internal::GetCapturedStdout();
  return pass;
}

TEST(HeadlineRenderPassOnADevice, CreatesOneTransparentFrameTextureOfTheUiSize) {
  if (testkit::ran_in_own_process()) return;
  frescoline::Engine engine = offscreen_engine(64, 64);
  UiValues values;
  for (const auto& [width, height, pitch] : {std::tuple<uint16_t, uint16_t, uint32_t>{640, 480, 2560},
                                             {1280, 960, 5120},
                                             {641, 3, 2816}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::string out;
    HeadlineRenderPass pass = create_pass(values, engine, width, height, out);
    EXPECT_EQ(out, "Headline view type\n");
    EXPECT_EQ(pass.width, width);
    EXPECT_EQ(pass.height, height);
    const auto& multibuffer = pass.texture.shared()->multibuffer;
    EXPECT_EQ(multibuffer.debug_label(), "headline render pass");
    EXPECT_EQ(multibuffer.gpu().width(), width);
    EXPECT_EQ(multibuffer.gpu().height(), height);
    // A new texture waits for the upload of its first contents: transparent black everywhere.
    EXPECT_EQ(multibuffer.tracker()->state(), TrackerState::PendingGpu);
    auto first_upload = frescoline::GPUGuard<frescoline::MappableTexture>::try_acquire(multibuffer.tracker());
    ASSERT_TRUE(first_upload);
    const frescoline::MappableTexture& cpu = first_upload->value();
    EXPECT_EQ(cpu.width(), width);
    EXPECT_EQ(cpu.height(), height);
    EXPECT_EQ(cpu.bytes().size(), size_t{pitch} * height);
    EXPECT_TRUE(std::all_of(cpu.bytes().begin(), cpu.bytes().end(), [](std::byte b) { return b == std::byte{0}; }));
  }
}

// An offscreen port of the program's size that dumps its frames into a fresh working directory, which
// also sees the repository's assets (the fonts).
class UiPassFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory_symlink(kSourceRoot / "assets", directory.path() / "assets");
    directory.work_in();
    ::setenv("FL_DUMP_FRAMEBUFFER", "1", 1);
    engine.emplace(offscreen_engine(640, 480));
  }
  void TearDown() override { ::unsetenv("FL_DUMP_FRAMEBUFFER"); }

  // Renders a frame and reads its dump once the polling thread has written it.
  testkit::FrameDump frame() {
    frescoline::Engine::MainPortGuard port = engine->main_port_mut();
    futures::block_on(port->render_frame());
    const std::string name = "frame_" + std::to_string(port->frame_counter()) + ".tga";
    const auto deadline = Clock::now() + kLimit;
    for (;;) {
      if (std::optional<testkit::FrameDump> dump = testkit::read_frame_dump(directory.path() / name)) return *dump;
      if (Clock::now() > deadline) {
        ADD_FAILURE() << name << " was not written";
        return {};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Polls the loop (again whenever it is woken) until the texture is in `state` after a poll.
  bool poll_until(futures::Async<futures::Unit>& loop, const frescoline::FrameTexture& texture, TrackerState state) {
    const auto deadline = Clock::now() + kLimit;
    while (Clock::now() < deadline) {
      const int wakes = waker.wakes();
      ::testing::internal::CaptureStdout();
      EXPECT_TRUE(loop.poll(waker.waker()).is_pending());
      ::testing::internal::GetCapturedStdout();
      if (texture.shared()->multibuffer.tracker()->state() == state) return true;
      // Until woken, or a little while (the GPU side lets the texture go on its own thread).
      for (int i = 0; i < 20 && waker.wakes() == wakes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  testkit::TemporaryDirectory directory{"headline-render-gpu"};
  std::optional<frescoline::Engine> engine;
  testkit::CountingWaker waker;
};

TEST_F(UiPassFrames, TheLoopWritesTheTextureThatThePassDrawsOverTheFrame) {
  if (testkit::ran_in_own_process()) return;
  UiValues values;
  std::string out;
  HeadlineRenderPass pass = create_pass(values, *engine, 640, 480, out);
  const frescoline::FrameTexture texture = pass.texture;
  futures::block_on(engine->main_port_mut()->add_fixed_pass(passes::ui_pass_descriptor(texture)));

  // The texture as created: nothing over the clear colour.
  const testkit::FrameDump empty = frame();
  ASSERT_EQ(empty.width, 640);
  ASSERT_EQ(empty.height, 480);
  EXPECT_TRUE(std::all_of(empty.pixels.begin(), empty.pixels.end(), [](uint32_t p) { return p == 0; }));

  futures::Async<futures::Unit> loop = render_loop(std::move(pass));
  ASSERT_TRUE(poll_until(loop, texture, TrackerState::PendingGpu)) << "no UI frame was written";
  const testkit::FrameDump drawn = frame();
  // The overlay's box in the bottom-right corner, its text inside, the clear colour elsewhere.
  EXPECT_TRUE(testkit::near_colour(drawn.at(639, 479), overlay::overlay_look::kBackground)) << std::hex << drawn.at(639, 479);
  EXPECT_TRUE(testkit::near_colour(drawn.at(320, 470), overlay::overlay_look::kBackground)) << std::hex << drawn.at(320, 470);
  int text = 0;
  for (int y = 400; y < 480; ++y) {
    for (int x = 320; x < 640; ++x) text += testkit::near_colour(drawn.at(x, y), overlay::overlay_look::kTextColour);
  }
  EXPECT_GT(text, 100);
  EXPECT_EQ(drawn.at(0, 0), 0u);
  EXPECT_EQ(drawn.at(0, 479), 0u);
  EXPECT_EQ(drawn.at(639, 0), 0u);

  // Nothing observed changes any more: once the loop has drawn what the first frame's layout
  // published, it waits (not queued on the texture, so it can be dropped).
  frame();
  ASSERT_TRUE(poll_until(loop, texture, TrackerState::PendingGpu));
  frame();
  ASSERT_TRUE(poll_until(loop, texture, TrackerState::Idle));
}

}  // namespace
}  // namespace headline_render::testing
