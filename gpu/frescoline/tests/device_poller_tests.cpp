#include "imp/device_poller.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

#include "futures/block_on.hpp"
#include "test_gpu.hpp"
#include "testkit/poll_until.hpp"

namespace frescoline::imp {
namespace {

using namespace std::chrono_literals;
using testing::CallbackOutcome;
using testing::reporting_handler;
using testing::TestGpu;

TEST(DevicePollerTest, ReadsBackThroughAMappedStagingBufferWithCallbacksOnThePollingThread) {
  TestGpu gpu;
  DevicePoller poller(gpu.instance, gpu.device);
  constexpr uint64_t kSize = 4096;
  std::array<uint8_t, kSize> written;
  for (size_t i = 0; i < kSize; ++i) written[i] = static_cast<uint8_t>(i * 7 + 3);
  Owned<Buffer> on_gpu = gpu.create_buffer("on gpu", BufferUsage::CopyDst | BufferUsage::CopySrc, kSize);
  Owned<Buffer> staging = gpu.create_buffer("staging", BufferUsage::MapRead | BufferUsage::CopyDst, kSize);

  webgpu().queue_write_buffer(gpu.queue.get(), on_gpu.get(), 0, written.data(), kSize);
  auto [work_done, work_done_outcome] = reporting_handler<QueueWorkDoneStatus>();
  on_submitted_work_done(gpu.queue.get(), std::move(work_done));
  gpu.copy_buffer(on_gpu.get(), staging.get(), kSize, poller.trigger());
  auto [mapped, map_outcome] = reporting_handler<MapAsyncStatus>();
  request_mapping(staging.get(), MapMode::Read, 0, kSize, std::move(mapped), poller.trigger());

  CallbackOutcome work = futures::block_on(work_done_outcome);
  CallbackOutcome map = futures::block_on(map_outcome);
  EXPECT_EQ(work.status, static_cast<uint32_t>(QueueWorkDoneStatus::Success));
  EXPECT_EQ(work.thread_name, kDevicePollerThreadName);
  ASSERT_EQ(map.status, static_cast<uint32_t>(MapAsyncStatus::Success));
  EXPECT_EQ(map.thread_name, kDevicePollerThreadName);
  std::span<const std::byte> read = mapped_bytes(staging.get(), 0, kSize);
  EXPECT_EQ(std::memcmp(read.data(), written.data(), kSize), 0);
  webgpu().buffer_unmap(staging.get());
}

TEST(DevicePollerTest, EachTriggerGivesOnePoll) {
  TestGpu gpu;
  DevicePoller poller(gpu.instance, gpu.device);
  EXPECT_EQ(poller.polls_done(), 0u);  // idle until the first trigger
  PollTrigger trigger = poller.trigger();
  for (int i = 0; i < 3; ++i) trigger.trigger();
  EXPECT_TRUE(testkit::poll_until(10s, [&] { return poller.polls_done() >= 3; })) << poller.polls_done() << " polls";
  EXPECT_EQ(poller.polls_done(), 3u);
}

// Someone about to drop the last GPU handles waits for this answer: it must come after the poll,
// with the callbacks that were due by then already run.
TEST(DevicePollerTest, AWaitedTriggerIsAnsweredAfterItsPollHasRunTheDueCallbacks) {
  TestGpu gpu;
  DevicePoller poller(gpu.instance, gpu.device);
  Owned<Buffer> buffer = gpu.create_buffer("written", BufferUsage::CopyDst, 256);
  const std::array<uint8_t, 256> bytes{};
  webgpu().queue_write_buffer(gpu.queue.get(), buffer.get(), 0, bytes.data(), bytes.size());
  auto [work_done, work_done_outcome] = reporting_handler<QueueWorkDoneStatus>();
  on_submitted_work_done(gpu.queue.get(), std::move(work_done));  // asks for no poll of its own

  futures::block_on(poller.trigger().trigger_and_wait());
  EXPECT_EQ(poller.polls_done(), 1u);
  auto outcome = work_done_outcome.poll(futures::Waker{});
  ASSERT_TRUE(outcome.is_ready()) << "answered before the work-done callback ran";
  EXPECT_EQ(outcome.value().status, static_cast<uint32_t>(QueueWorkDoneStatus::Success));
  EXPECT_EQ(outcome.value().thread_name, kDevicePollerThreadName);
}

// After the polling thread has gone nothing will ever poll again, so a waiter must not wait for ever.
TEST(DevicePollerTest, AWaitedTriggerIsAnsweredAtOnceWhenThePollingThreadHasEnded) {
  TestGpu gpu;
  std::optional<DevicePoller> poller(std::in_place, gpu.instance, gpu.device);
  PollTrigger trigger = poller->trigger();
  poller.reset();
  auto answered = trigger.trigger_and_wait();
  EXPECT_TRUE(answered.poll(futures::Waker{}).is_ready());
}

// The kernel's id of the calling thread, which /proc lists while the thread exists.
pid_t kernel_thread_id() { return static_cast<pid_t>(::gettid()); }

TEST(DevicePollerTest, ReleaseStopsAndJoinsThePollingThread) {
  TestGpu gpu;
  std::optional<DevicePoller> poller(std::in_place, gpu.instance, gpu.device);
  Owned<Buffer> buffer = gpu.create_buffer("mapped", BufferUsage::MapRead | BufferUsage::CopyDst, 256);
  auto [sender, polling_thread] = ferrybell::continuation<pid_t>();
  request_mapping(
      buffer.get(), MapMode::Read, 0, 256,
      [sender = std::move(sender)](MapAsyncStatus, std::string_view) mutable {
        std::move(sender).send(kernel_thread_id());
      },
      poller->trigger());
  pid_t thread = futures::block_on(polling_thread);
  std::filesystem::path listing = "/proc/self/task/" + std::to_string(thread);
  ASSERT_TRUE(std::filesystem::exists(listing));

  poller.reset();  // the thread is idle, blocked on its trigger channel
  // The kernel drops the listing a moment after the join has returned.
  EXPECT_TRUE(testkit::poll_until(5s, [&] { return !std::filesystem::exists(listing); }));
  // The device survives the poller: another one can poll it.
  DevicePoller next(gpu.instance, gpu.device);
  next.trigger().trigger();
  EXPECT_TRUE(testkit::poll_until(10s, [&] { return next.polls_done() == 1; }));
}

// The last owner of the poller can go inside a callback that the polling thread runs (a frame's
// work-done callback releasing the frame's buffers, whose handles keep the device): the thread cannot
// join itself, so it ends on its own after that poll.
TEST(DevicePollerTest, ReleasedOnItsOwnThreadThePollerEndsAfterThePoll) {
  TestGpu gpu;
  auto poller = std::make_shared<std::optional<DevicePoller>>(std::in_place, gpu.instance, gpu.device);
  Owned<Buffer> buffer = gpu.create_buffer("mapped", BufferUsage::MapRead | BufferUsage::CopyDst, 256);
  auto [sender, polling_thread] = ferrybell::continuation<pid_t>();
  request_mapping(
      buffer.get(), MapMode::Read, 0, 256,
      [sender = std::move(sender), poller](MapAsyncStatus, std::string_view) mutable {
        poller->reset();  // without the detach: "pthread_join failed: Resource deadlock avoided"
        std::move(sender).send(kernel_thread_id());
      },
      (*poller)->trigger());
  pid_t thread = futures::block_on(polling_thread);
  std::filesystem::path listing = "/proc/self/task/" + std::to_string(thread);
  EXPECT_TRUE(testkit::poll_until(5s, [&] { return !std::filesystem::exists(listing); }));
  webgpu().buffer_unmap(buffer.get());
}

}  // namespace
}  // namespace frescoline::imp
