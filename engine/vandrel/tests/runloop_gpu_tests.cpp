// The run loop against real dynamic buffers on the machine's Vulkan driver (offscreen). The test
// plays the frame: it takes each buffer's news as a frame would (which frees the buffer for the next
// write) and records what it would upload.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

#include "frescoline/engine.hpp"
#include "frescoline/view.hpp"
#include "futures/block_on.hpp"
#include "noise/layered_noise.hpp"
#include "testkit/counting_waker.hpp"
#include "testkit/vulkan_driver.hpp"
#include "vandrel/runloop.hpp"

namespace {

using frescoline::DynamicBuffer;
using vandrel::Investigatable;
using vandrel::SelectedUniform;
using zided_uruv::WorldVertex;
using Quad = std::array<WorldVertex, 4>;

template <class T, class Buffer>
std::optional<T> take_upload(const Buffer& buffer) {
  auto guard = buffer.shared()->multibuffer.acquire_gpu_guard();
  if (!guard.must_upload()) return std::nullopt;
  T value;
  const auto bytes = guard.cpu_side()->bytes();
  EXPECT_EQ(bytes.size(), sizeof(T));
  std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}  // dropping the guard ends the frame's use and lets the writer in again

struct RunLoopGpuTest : ::testing::Test {
  RunLoopGpuTest() {
    auto created = futures::block_on(frescoline::Engine::create(frescoline::View::offscreen({64, 64, 1.0}), {0, 0, 10}));
    if (!created) ADD_FAILURE() << platform::debug_string(created.error());
    testkit::keep_vulkan_driver_loaded();
    engine.emplace(std::move(created).value());
    const auto& gpu = engine->bound_device();
    geometry.emplace(futures::block_on(DynamicBuffer<WorldVertex>::create(
        gpu, 4, frescoline::StorageType::Vertex, "vehicle geometry", [](size_t) { return WorldVertex{}; })));
    selected.emplace(futures::block_on(DynamicBuffer<SelectedUniform>::create(
        gpu, 1, frescoline::StorageType::Uniform, "selected", [](size_t) { return SelectedUniform{}; })));
  }

  // One frame: what it uploads of each buffer; then the run loop's next poll.
  struct Frame {
    std::optional<SelectedUniform> selected;
    std::optional<Quad> geometry;
  };
  Frame frame_then_poll() {
    Frame frame{take_upload<SelectedUniform>(*selected), take_upload<Quad>(*geometry)};
    EXPECT_TRUE(loop->poll(waker.waker()).is_pending());
    return frame;
  }

  std::optional<frescoline::Engine> engine;
  std::optional<DynamicBuffer<WorldVertex>> geometry;
  std::optional<DynamicBuffer<SelectedUniform>> selected;
  std::shared_ptr<vandrel::Vehicle> vehicle = vandrel::Vehicle::create(noise::startup_noise());
  std::optional<futures::Async<futures::Unit>> loop;
  testkit::CountingWaker waker;

  // A writer still queued on a buffer when it goes away is a fatal stop: a last frame hands the
  // geometry buffer to the waiting loop before the loop is dropped.
  void TearDown() override {
    if (geometry) take_upload<Quad>(*geometry);
    loop.reset();
  }
};

TEST_F(RunLoopGpuTest, OneIterationPerFrameWritingTheFlagsOnlyWhenTheyChange) {
  vandrel::InspectorValue inspector(std::vector<Investigatable>{});
  auto shown = inspector.observer();
  loop.emplace(vandrel::vandrel_runloop(vehicle, *geometry, *selected, std::move(inspector), noise::startup_noise()));
  EXPECT_TRUE(loop->poll(waker.waker()).is_pending());  // moved once, waiting for the geometry buffer
  EXPECT_EQ(vehicle->state().y, 349.97000122f);
  EXPECT_EQ(vehicle->state().height, noise::startup_noise().sample_bilinear(36.0f, 349.97000122f));

  // The first frame uploads both initial contents; the loop then writes its quad.
  Frame first = frame_then_poll();
  EXPECT_EQ(first.selected, (SelectedUniform{0, 0}));
  EXPECT_EQ(first.geometry, Quad{});
  const float y1 = 349.97000122f;
  EXPECT_EQ(frame_then_poll().geometry, vandrel::vehicle_vertices(noise::startup_noise(), 36.0f, y1));
  EXPECT_EQ(vehicle->state().y, y1 + -0.03f + -0.03f);  // one move per iteration

  struct Step {
    const char* what;
    void (*act)(vandrel::Vehicle&);
    std::optional<SelectedUniform> uploaded;  // by the frame after the iteration
    size_t inspected;                         // objects the inspector holds afterwards
  };
  const Step steps[] = {
      {"nothing", [](vandrel::Vehicle&) {}, std::nullopt, 0},
      {"press", [](vandrel::Vehicle& v) { v.press(0); }, SelectedUniform{1, 1}, 1},
      {"release", [](vandrel::Vehicle& v) { v.release(0); }, SelectedUniform{0, 1}, 1},
      {"deselect", [](vandrel::Vehicle& v) { v.deselect(); }, SelectedUniform{0, 0}, 0},
      {"changed and back", [](vandrel::Vehicle& v) { v.press(0), v.release(0), v.deselect(); }, std::nullopt, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*vehicle);
    const float y = vehicle->state().y;  // moved by the iteration now waiting to write its quad
    frame_then_poll();  // that quad is written; the next iteration runs and sees the change
    Frame after = frame_then_poll();
    EXPECT_EQ(after.selected, s.uploaded);
    EXPECT_EQ(after.geometry, vandrel::vehicle_vertices(noise::startup_noise(), 36.0f, y));
    auto value = shown.observe();
    ASSERT_TRUE(value.is_ok());
    EXPECT_EQ(value.value(), vandrel::inspector_entries(s.inspected == 1));
  }
}

}  // namespace
