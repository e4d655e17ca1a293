// A port on the offscreen engine, checked through its own frame dumps: what its passes draw, how it
// rebuilds them, how it paces CPU writers, which dirty flags it waits on, and its statistics.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <thread>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dump_directory.hpp"
#include "frame/port_internal.hpp"
#include "frescoline/dirty.hpp"
#include "frescoline/port.hpp"
#include "frescoline/static_buffer.hpp"
#include "futures/block_on.hpp"
#include "test_engine.hpp"
#include "test_passes.hpp"
#include "testkit/counting_waker.hpp"

namespace frescoline {
namespace {

using testing::constant_fragment;
using testing::DumpDirectory;
using testing::kFullScreenVertex;
using testing::kRightHalfVertex;
using testing::kTintFragment;
using testing::pass;
using testing::read_dump;
using testing::TgaImage;

// Pixels as read from the dumps: alpha in the top byte, then red, green and blue.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
// Fully transparent black, the colour a target is cleared to.
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

void add(Engine& engine, PassDescriptor descriptor) {
  // Blocks until the port has taken the pass.
  futures::block_on(engine.main_port_mut()->add_fixed_pass(std::move(descriptor)));
}

// Blocks until the frame has been rendered.
void render(Engine& engine) { futures::block_on(engine.main_port_mut()->render_frame()); }

void expect_everywhere(const TgaImage& image, uint32_t pixel) {
  ASSERT_FALSE(image.pixels.empty());
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Stops at the first wrong pixel and reports its x and y from the row-major index.
    ASSERT_EQ(image.pixels[i], pixel) << "pixel " << i % image.width << ", " << i / image.width;
  }
}

using Colour = std::array<float, 4>;

DynamicBuffer<Colour> tint_buffer(const Engine& engine, Colour colour) {
  // A uniform buffer of one colour, filled by the generator for its single element.
  return futures::block_on(DynamicBuffer<Colour>::create(engine.bound_device(), 1, StorageType::Uniform, "tint",
                                                         [colour](size_t) { return colour; }));
}

void write_tint(const DynamicBuffer<Colour>& tint, Colour colour) {
  // Blocks until the port has uploaded the buffer's previous contents, then writes the colour at
  // offset 0.
  auto writer = futures::block_on(tint.access_write());
  writer.write(std::as_bytes(std::span(colour)), 0);
}

// The camera triangle of the shared test passes in green: with the camera at (0, 0, 10) over a 64 x 64
// view it spans pixels (32, 32), (48, 32) and (32, 16).
PassDescriptor green_triangle_seen_by_the_camera(const Engine& engine) {
  return testing::camera_triangle_pass(testing::camera_triangle_vertices(engine.bound_device()), "0.0, 1.0, 0.0, 1.0");
}

class PortTest : public ::testing::Test {
 protected:
  DumpDirectory dumps;
};

TEST_F(PortTest, APortWithoutPassesClearsItsTargetAndCountsItsFrames) {
  Engine engine = testing::offscreen_engine(ViewSize{8, 4, 1.0});
  // Before the first frame there is no dirty sender, no counted frame and no pixel size.
  EXPECT_TRUE(engine.main_port_mut()->dirty_senders().empty());
  EXPECT_EQ(engine.main_port_mut()->frame_counter(), 0u);
  EXPECT_EQ(engine.main_port_mut()->pixel_size(), std::nullopt);
  render(engine);
  render(engine);
  // Dumps are numbered from 1 by frame.
  TgaImage first = read_dump("frame_1.tga");
  EXPECT_EQ(first.width, 8);
  EXPECT_EQ(first.height, 4);
  expect_everywhere(first, kClear);
  expect_everywhere(read_dump("frame_2.tga"), kClear);
  // No pass uses depth: the depth texture is made and dumped all the same.
  EXPECT_EQ(read_dump("depth_2.tga").pixels.size(), 32u);
  auto port = engine.main_port_mut();
  EXPECT_EQ(port->frame_counter(), 2u);
  EXPECT_EQ(port->pixel_size(), (PixelSize{8, 4}));
  EXPECT_EQ(port->internal()->frame_counter, 2u);
  ASSERT_TRUE(port->internal()->built_configuration.has_value());
  EXPECT_TRUE(port->internal()->built_configuration->passes.empty());
}

TEST_F(PortTest, ScaleMultipliesThePixelSize) {
  Engine engine = testing::offscreen_engine(ViewSize{6, 5, 1.5});
  render(engine);
  TgaImage image = read_dump("frame_1.tga");
  EXPECT_EQ(image.width, 9);
  // 6 x 1.5 = 9, and 5 x 1.5 = 7.5 becomes 7.
  EXPECT_EQ(image.height, 7);
}

TEST_F(PortTest, AddingPassesAnnouncesTheCountAndTheNextFrameRebuildsThemAll) {
  Engine engine = testing::offscreen_engine(ViewSize{16, 16, 1.0});
  ::testing::internal::CaptureStdout();
  add(engine, pass("red", kFullScreenVertex, constant_fragment("1.0, 0.0, 0.0, 1.0")));
  add(engine, pass("blue right", kRightHalfVertex, constant_fragment("0.0, 0.0, 1.0, 1.0")));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "now up to 1 passes\nnow up to 2 passes\n");

  render(engine);
  TgaImage first = read_dump("frame_1.tga");
  // The left half is covered by the red pass only; the right half by the blue pass as well.
  EXPECT_EQ(first.at(3, 8), kRed);
  EXPECT_EQ(first.at(12, 8), kBlue);  // drawn after the red pass, over it

  RenderPipelineCell steady_pipeline = engine.main_port_mut()->internal()->prepared_passes.at(0).pipeline;
  render(engine);
  // A frame with no new pass keeps the same pipeline handle.
  EXPECT_TRUE(engine.main_port_mut()->internal()->prepared_passes.at(0).pipeline == steady_pipeline);

  ::testing::internal::CaptureStdout();
  add(engine, pass("green", kFullScreenVertex, constant_fragment("0.0, 1.0, 0.0, 1.0")));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "now up to 3 passes\n");
  render(engine);
  // The green pass covers the whole view after the others.
  expect_everywhere(read_dump("frame_3.tga"), kGreen);
  auto port = engine.main_port_mut();
  EXPECT_EQ(port->internal()->prepared_passes.size(), 3u);
  // Adding a pass makes the next frame rebuild every pass, including the first one's pipeline.
  EXPECT_FALSE(port->internal()->prepared_passes.at(0).pipeline == steady_pipeline);
  EXPECT_EQ(port->passes().size(), 3u);
}

TEST_F(PortTest, HalfTransparentWhiteBlendsOverTheClearColour) {
  Engine engine = testing::offscreen_engine(ViewSize{4, 4, 1.0});
  PassDescriptor blended = pass("veil", kFullScreenVertex, constant_fragment("1.0, 1.0, 1.0, 0.5"));
  // Turns on blending for this pass.
  blended.blend = 1;
  add(engine, std::move(blended));
  render(engine);
  TgaImage image = read_dump("frame_1.tga");
  ASSERT_FALSE(image.pixels.empty());
  for (int shift : {0, 8, 16}) {
    int channel = static_cast<int>((image.at(1, 1) >> shift) & 0xFF);
    EXPECT_NEAR(channel, 188, 1) << "0.5 in sRGB";  // 0.5 x white + 0.5 x black, encoded
  }
  EXPECT_NEAR(static_cast<int>(image.at(1, 1) >> 24), 128, 1);  // 1 x 0.5 + 0.5 x 0
}

TEST_F(PortTest, TheCameraPlacesAnIndexedTriangleAndItsDepthReachesTheDepthDump) {
  Engine engine = testing::offscreen_engine(ViewSize{64, 64, 1.0}, {0.0f, 0.0f, 10.0f});
  PassDescriptor triangle = green_triangle_seen_by_the_camera(engine);
  // The triangle is drawn through an index buffer and writes depth.
  triangle.index_buffer = testing::camera_triangle_indices(engine.bound_device());
  triangle.depth = 1;
  add(engine, std::move(triangle));
  render(engine);

  TgaImage colour = read_dump("frame_1.tga");
  TgaImage depth = read_dump("depth_1.tga");
  EXPECT_EQ(colour.at(36, 28), kGreen);
  EXPECT_EQ(colour.at(20, 20), kClear);
  EXPECT_EQ(colour.at(36, 40), kClear);
  // The depth dump shows the triangle in black and the cleared, untouched depth in white.
  EXPECT_EQ(depth.at(36, 28), kBlack);
  EXPECT_EQ(depth.at(20, 20), kWhite);

  // Moving the camera left by 0.25 moves the triangle right by a quarter of the view.
  engine.main_port_mut()->camera()->translate(-0.25f, 0.0f, 0.0f);
  render(engine);
  TgaImage moved = read_dump("frame_2.tga");
  EXPECT_EQ(moved.at(36, 28), kClear);
  // 36 + 64 / 4 = 52.
  EXPECT_EQ(moved.at(52, 28), kGreen);
}

TEST_F(PortTest, AWriterWaitsForTheFrameThatUploadsItsLastWrite) {
  Engine engine = testing::offscreen_engine(ViewSize{4, 4, 1.0});
  DynamicBuffer<Colour> tint = tint_buffer(engine, {1.0f, 0.0f, 0.0f, 1.0f});
  BindStyle style;
  style.bind_dynamic_buffer(BindSlot{1}, BindStage::Fragment, tint);
  add(engine, pass("tint", kFullScreenVertex, kTintFragment, style));

  // The initial contents wait for their upload: no writer gets in before the first frame.
  testkit::CountingWaker waker;
  auto waiting = tint.access_write();
  // Pending, because the initial contents have not been uploaded yet.
  EXPECT_TRUE(waiting.poll(waker.waker()).is_pending());
  render(engine);
  expect_everywhere(read_dump("frame_1.tga"), kRed);
  {
    auto writer = futures::block_on(std::move(waiting));  // resumed once the GPU is done with frame 1
    const Colour blue = {0.0f, 0.0f, 1.0f, 1.0f};
    writer.write(std::as_bytes(std::span(blue)), 0);
  }
  // The waker passed at the first poll was woken when frame 1 freed the buffer.
  EXPECT_GE(waker.wakes(), 1);
  auto next = tint.access_write();
  EXPECT_TRUE(next.poll(waker.waker()).is_pending());  // the blue write is not uploaded yet
  render(engine);
  expect_everywhere(read_dump("frame_2.tga"), kBlue);
  // Does not wait for a frame here, because frame 2 has already uploaded the blue write.
  write_tint(tint, {0.0f, 1.0f, 0.0f, 1.0f});  // after frame 2, the buffer is free again
  render(engine);
  expect_everywhere(read_dump("frame_3.tga"), kGreen);
}

TEST_F(PortTest, ABufferBoundByTwoPassesIsUploadedOnceAndDrawnByBoth) {
  Engine engine = testing::offscreen_engine(ViewSize{16, 16, 1.0});
  DynamicBuffer<Colour> tint = tint_buffer(engine, {0.0f, 0.0f, 1.0f, 1.0f});
  BindStyle style;
  style.bind_dynamic_buffer(BindSlot{1}, BindStage::Fragment, tint);
  add(engine, pass("left", kFullScreenVertex, constant_fragment("1.0, 0.0, 0.0, 1.0")));
  add(engine, pass("tint everywhere", kFullScreenVertex, kTintFragment, style));
  add(engine, pass("tint right", kRightHalfVertex, kTintFragment, style));
  render(engine);
  // The full-screen tint pass covers the red pass, and both tint passes read the same buffer.
  expect_everywhere(read_dump("frame_1.tga"), kBlue);
  write_tint(tint, {0.0f, 1.0f, 0.0f, 1.0f});
  render(engine);
  // One write changes what both passes draw.
  expect_everywhere(read_dump("frame_2.tga"), kGreen);
}

TEST_F(PortTest, DirtySendersListEveryDynamicBindingAndTheCameraOncePerBinding) {
  Engine engine = testing::offscreen_engine(ViewSize{4, 4, 1.0});
  DynamicBuffer<Colour> tint = tint_buffer(engine, {1.0f, 1.0f, 1.0f, 1.0f});
  const std::array<float, 3> corner = {0.0f, 0.0f, 0.0f};
  // Four floats: the three zero coordinates, then 1.
  StaticBuffer constant = futures::block_on(StaticBuffer::create<float>(
      engine.bound_device(), 4, StorageType::Uniform, "constant", [&](size_t i) { return i < 3 ? corner[i] : 1.0f; }));

  BindStyle static_only;
  static_only.bind_static_buffer(BindSlot{2}, BindStage::Fragment, constant);
  add(engine, pass("static", kFullScreenVertex, constant_fragment("1.0, 0.0, 0.0, 1.0"), static_only));
  // A static binding adds no dirty sender.
  EXPECT_TRUE(engine.main_port_mut()->dirty_senders().empty());

  BindStyle with_camera;
  with_camera.bind_camera_matrix(BindSlot{0}, BindStage::Vertex);
  with_camera.bind_dynamic_buffer(BindSlot{1}, BindStage::Fragment, tint);
  add(engine, pass("first", kFullScreenVertex, kTintFragment, with_camera));
  std::vector<std::shared_ptr<DirtySender>> one_camera = engine.main_port_mut()->dirty_senders();
  // The camera flag and the tint buffer's flag.
  ASSERT_EQ(one_camera.size(), 2u);

  BindStyle camera_again;
  camera_again.bind_camera_matrix(BindSlot{0}, BindStage::Vertex);
  add(engine, pass("second", kFullScreenVertex, constant_fragment("1.0, 0.0, 0.0, 1.0"), camera_again));
  std::vector<std::shared_ptr<DirtySender>> senders = engine.main_port_mut()->dirty_senders();
  // A second camera binding adds the same camera sender once more, so it is listed once per
  // binding.
  ASSERT_EQ(senders.size(), 3u);
  std::shared_ptr<DirtySender> camera = engine.main_port_mut()->camera()->changed();
  EXPECT_EQ(std::count(senders.begin(), senders.end(), camera), 2);
  // The tint buffer is bound once, so its receiver is listed once.
  EXPECT_EQ(std::count(senders.begin(), senders.end(), tint.render_side()->dirty_receiver()), 1);

  // Everything clean: one camera flag alone waits, the camera twice ends the wait at once.
  render(engine);
  (void)read_dump("frame_1.tga");
  // The frame has cleared the camera flag.
  ASSERT_FALSE(camera->is_dirty());
  testkit::CountingWaker waker;
  auto waiting_once = DirtyReceiver::wait_for_dirty({camera});
  EXPECT_TRUE(waiting_once.poll(waker.waker()).is_pending());
  auto waiting_twice = DirtyReceiver::wait_for_dirty(senders);
  EXPECT_TRUE(waiting_twice.poll(waker.waker()).is_ready());
}

TEST_F(PortTest, ACameraMovedBeforeTheFirstFrameIsDrawnWithoutWaitingForever) {
  Engine engine = testing::offscreen_engine(ViewSize{64, 64, 1.0}, {0.0f, 0.0f, 10.0f});
  add(engine, green_triangle_seen_by_the_camera(engine));
  std::shared_ptr<Camera> camera = engine.main_port_mut()->camera();
  // The camera is moved before the first frame.
  camera->translate(-0.25f, 0.0f, 0.0f);

  // The first frame uploads the camera buffer's first contents; the move waits for the next frame.
  render(engine);
  EXPECT_EQ(read_dump("frame_1.tga").at(36, 28), kGreen);
  // The first frame draws the camera's first contents, and the move is still pending.
  EXPECT_TRUE(camera->changed()->is_dirty());
  render(engine);
  TgaImage moved = read_dump("frame_2.tga");
  EXPECT_EQ(moved.at(52, 28), kGreen);
  EXPECT_EQ(moved.at(36, 28), kClear);
  // The second frame uploads the move and clears the flag.
  EXPECT_FALSE(camera->changed()->is_dirty());
}

TEST_F(PortTest, APortWhosePassesBindNoCameraLeavesTheCameraMarked) {
  Engine engine = testing::offscreen_engine(ViewSize{4, 4, 1.0});
  add(engine, pass("red", kFullScreenVertex, constant_fragment("1.0, 0.0, 0.0, 1.0")));
  std::shared_ptr<Camera> camera = engine.main_port_mut()->camera();
  for (int frame = 0; frame < 3; ++frame) {
    camera->translate(1.0f, 0.0f, 0.0f);
    render(engine);  // would wait for ever if the frame wrote a buffer nobody uploads
  }
  expect_everywhere(read_dump("frame_3.tga"), kRed);
  // No pass binds the camera, so nothing uploads it and its flag stays set.
  EXPECT_TRUE(camera->changed()->is_dirty());
}

TEST_F(PortTest, FrameStatisticsFollowTheRenderedFrames) {
  Engine engine = testing::offscreen_engine(ViewSize{4, 4, 1.0});
  PortReporter reporter = engine.main_port_mut()->reporter();
  EXPECT_EQ(reporter.fps.observe().value(), 0);
  // Before any frame, fps is 0 and the minimum interval is 16 ms.
  EXPECT_EQ(reporter.min_interval_ms.observe().value(), 16);
  for (int frame = 1; frame <= 4; ++frame) {
    render(engine);
    (void)read_dump("frame_" + std::to_string(frame) + ".tga");
  }
  // Frames are recorded once their GPU work is done; dumps are written after that.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits up to 10 s for a recorded frame to give a non-zero rate.
  while (reporter.fps.observe().value() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(reporter.fps.observe().value(), 0);
  EXPECT_GE(reporter.cpu_ms.observe().value(), 0);
  EXPECT_EQ(reporter.frame_stats->frame_number(), 3u);  // stored at the start of the fourth frame
}

TEST(PortDeathTest, APortOnAViewWithoutItsGpuSideStops) {
  Engine engine = testing::offscreen_engine(ViewSize{4, 4, 1.0});
  // A second offscreen view made here has no GPU side, so creating a port on it stops with a
  // message naming gpu_impl.
  EXPECT_DEATH(futures::block_on(PortInternal::create(engine.bound_device(), View::offscreen(ViewSize{4, 4, 1.0}),
                                                      engine.main_port_mut()->camera(), FrameStats::create())),
               "gpu_impl");
}

}  // namespace
}  // namespace frescoline
