/*
 * Runs an offscreen engine on a real device and checks the chosen driver, the main port's defaults
 * and the device polling thread. The polling thread is found by name through /proc/self/task, and
 * the tests count its polls. Buffers are created, filled through a staging upload and read back
 * byte for byte. Mip level counts and the texture creation paths are checked, and a set of invalid
 * inputs is expected to stop the process with set messages.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/gpu_creation.hpp"
#include "device/staging_upload.hpp"
#include "ferrybell/continuation.hpp"
#include "frame/port_internal.hpp"
#include "frescoline/engine.hpp"
#include "futures/block_on.hpp"
#include "imp/buffer_mapping.hpp"
#include "imp/device_poller.hpp"
#include "imp/queue_work.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/thread.hpp"
#include "test_engine.hpp"
#include "testkit/poll_until.hpp"

namespace frescoline {
namespace {

using namespace std::chrono_literals;
using imp::BufferUsage;
using imp::Owned;

using testing::offscreen_engine;
using testing::pattern;
using testing::read_back;

// Threads of this process whose (shortened) name is the polling thread's.
int polling_threads() {
  // The name compared is the form the kernel keeps in each thread's comm file.
  const std::string name = platform::os_thread_name(imp::kDevicePollerThreadName);
  int count = 0;
  DIR* tasks = opendir("/proc/self/task");
  while (dirent* entry = readdir(tasks)) {
    // The "." and ".." entries have no comm file, so getline fails for them and they are not
    // counted.
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  closedir(tasks);
  return count;
}

TEST(EngineTest, AnOffscreenViewGetsAnEngineOnTheVulkanDriverWithAnIdlePollingThread) {
  Engine engine = offscreen_engine();
  EXPECT_FALSE(engine.entry_point().is_webgpu());
  EXPECT_EQ(platform::debug_string(engine.entry_point()),
            "EntryPoint(EntryPoint { instance: GpuCell, is_webgpu: false })");
  {
    auto port = engine.main_port_mut();
    ASSERT_NE(port->internal(), nullptr);
    // An offscreen view has no surface, and its target format is fixed at Bgra8UnormSrgb.
    EXPECT_EQ(port->internal()->view.gpu_side(), View::GpuSide::WithoutSurface);
    EXPECT_EQ(port->internal()->pass_configuration.target_format, imp::TextureFormat::Bgra8UnormSrgb);
    CameraMatrix camera = port->camera()->copy_matrix();
    EXPECT_EQ(camera.width, 800);
    EXPECT_EQ(camera.height, 600);
    // The default camera sits at (0, 0, 10) over an 800 x 600 view.
    EXPECT_EQ(camera.matrix, Camera::build_matrix(0.0f, 0.0f, 10.0f, 800, 600));
  }
  // No poll has been triggered yet, so the count is zero.
  EXPECT_EQ(engine.bound_device().polls_done(), 0u);
  EXPECT_EQ(platform::debug_string(engine.bound_device()),
            "BoundDevice(BoundDevice { resources: BoundDeviceResources { device: GpuCell, queue: GpuCell, "
            "adapter: GpuCell, poll_thread: Some(Thread { name: \"GPU device poller\" }), poll_shutdown: false, "
            "poll_trigger: Sender { .. } }, entry_point: EntryPoint(EntryPoint { instance: GpuCell, is_webgpu: false "
            "}) })");
  // The device must report at least these minimum limits.
  imp::Limits limits = futures::block_on(read_device_limits(engine.bound_device().device()));
  EXPECT_GE(limits.max_uniform_buffer_binding_size, 16384u);
  EXPECT_GE(limits.max_texture_dimension_2d, 4096u);
  // The port's sampler: its fixed descriptor passes the device's validation.
  SamplerCell sampler = futures::block_on(create_mipmapped_sampler(engine.bound_device().device()));
  EXPECT_TRUE(sampler.with_sync([](Owned<imp::Sampler>& s) { return static_cast<bool>(s); }));
}

TEST(EngineTest, EachTriggerGivesOnePollAndReleaseJoinsThePollingThread) {
  std::optional<Engine> engine(offscreen_engine());
  // The thread is counted only after it has set its name, so the test waits up to 10 s.
  EXPECT_TRUE(testkit::poll_until(10s, [] { return polling_threads() == 1; }));  // named once it runs
  const imp::PollTrigger& trigger = engine->bound_device().poll_trigger();
  // Three triggers must give exactly three polls, neither merged nor repeated.
  for (int i = 0; i < 3; ++i) trigger.trigger();
  EXPECT_TRUE(testkit::poll_until(10s, [&] { return engine->bound_device().polls_done() >= 3; }));
  EXPECT_EQ(engine->bound_device().polls_done(), 3u);

  // Destroying the engine joins the polling thread.
  engine.reset();
  // The kernel drops the thread's listing a moment after the join has returned.
  EXPECT_TRUE(testkit::poll_until(10s, [] { return polling_threads() == 0; }));
}

TEST(GpuCreationTest, AStaticBufferHoldsItsBytes) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  constexpr uint64_t kSize = 1024;
  auto bytes = std::make_shared<const std::vector<std::byte>>(pattern(kSize, 5));
  BufferCell buffer = futures::block_on(create_static_buffer_with_data(
      gpu.device(), "static_with_data", kSize, BufferUsage::Vertex | BufferUsage::CopySrc, bytes));
  // Reading the buffer back must return exactly the bytes it was created with.
  EXPECT_EQ(read_back(gpu, buffer, kSize), *bytes);
}

TEST(StagingUploadTest, AStagingBufferIsFilledThroughThePollingThread) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  constexpr uint64_t kSize = 4096;
  BufferCell staging = futures::block_on(
      create_device_buffer(gpu.device(), "staging", kSize, BufferUsage::MapWrite | BufferUsage::CopySrc));
  for (int round = 0; round < 3; ++round) {  // the buffer leaves each upload unmapped, ready for the next
    std::vector<std::byte> bytes = pattern(kSize, round);
    futures::block_on(upload_to_staging_buffer(staging, gpu, bytes));
    EXPECT_EQ(read_back(gpu, staging, kSize), bytes) << "round " << round;
  }
  // Each of the three uploads maps through the polling thread, so at least three polls are done.
  EXPECT_GE(gpu.polls_done(), 3u);
}

TEST(GpuCreationTest, MipChainsCountTheLevelsOfTheLargerSide) {
  struct Case {
    uint16_t width, height;
    bool mipmapped;
    uint32_t levels;
  } cases[] = {{256, 64, true, 9}, {256, 64, false, 1}, {1, 1, true, 1}, {64, 300, true, 9}, {0, 5, true, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(mip_level_count(c.width, c.height, c.mipmapped), c.levels) << c.width << " x " << c.height;
  }
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  // Both texture paths pass the device's validation with these descriptors.
  futures::block_on(create_device_texture(gpu.device(), "frame_texture", 256, 64, true,
                                          imp::TextureUsage::CopyDst | imp::TextureUsage::TextureBinding));
  // A 4 x 2 texture takes 8 texels of one packed 32-bit value each.
  futures::block_on(create_texture_with_data(gpu.device(), gpu.queue(), "static", 4, 2, true,
                                             imp::TextureUsage::TextureBinding, std::vector<uint32_t>(8, 0xFF00FF00u)));
}

TEST(GpuCreationDeathTest, WhatTheDeviceCannotTakeIsFatal) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  // A shader that does not parse is fatal with a validation error.
  EXPECT_DEATH(create_shader_module(gpu.device(), "broken", "@vertex fn main( -> {"), "GPU error \\(Validation\\)");
  auto short_bytes = std::make_shared<const std::vector<std::byte>>(pattern(100, 1));
  // The 100 bytes given are fewer than the 128 the buffer declares.
  EXPECT_DEATH(futures::block_on(create_static_buffer_with_data(gpu.device(), "short", 128, BufferUsage::Vertex,
                                                                short_bytes)),
               "source slice length \\(100\\) does not match destination slice length \\(128\\)");
  EXPECT_DEATH(futures::block_on(create_static_buffer_with_data(
                   gpu.device(), "empty", 0, BufferUsage::Vertex, std::make_shared<const std::vector<std::byte>>())),
               "cannot map an empty range of a buffer");
  EXPECT_DEATH(mip_level_count(0, 0, true), "integer logarithm");
  // A view made from a null surface has no GPU side, so picking a device for it is fatal.
  EXPECT_DEATH(futures::block_on(UnboundDevice::pick(View::from_surface(nullptr), engine.entry_point())),
               "the view has no GPU side");
  BufferCell staging = futures::block_on(
      create_device_buffer(gpu.device(), "staging", 256, BufferUsage::MapWrite | BufferUsage::CopySrc));
  // Writing 512 bytes into a 256-byte staging buffer is fatal before any mapping.
  EXPECT_DEATH(futures::block_on(upload_to_staging_buffer(staging, gpu, pattern(512, 0))),
               "map range 0..512 lies outside the buffer of 256 bytes");
}

}  // namespace
}  // namespace frescoline
