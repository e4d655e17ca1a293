#include "napclock/sleep.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "futures/block_on.hpp"
#include "napclock/sleep_worker.hpp"
#include "platform/thread.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using namespace std::chrono_literals;
using platform::Instant;

Instant in(platform::Duration d) { return *Instant::now().checked_add(d); }

TEST(SleepTest, SleepsAtLeastTheDuration) {
  for (platform::Duration duration : {platform::Duration(0), platform::Duration(20ms)}) {
    Instant start = Instant::now();
    futures::block_on(napclock::sleep(duration));
    EXPECT_GE(Instant::now().saturating_duration_since(start), duration);
  }
}

// Records the name of the thread that woke it.
struct WakeRecord {
  std::string thread_name;
  std::atomic<bool> woken{false};  // set after thread_name is written
};
struct WakingThread final : futures::WakeTarget {
  explicit WakingThread(std::shared_ptr<WakeRecord> record) : record(std::move(record)) {}
  void wake_by_ref() override {
    if (record->woken.load(std::memory_order_acquire)) return;
    record->thread_name = platform::current_thread_name();
    record->woken.store(true, std::memory_order_release);
  }
  std::shared_ptr<WakeRecord> record;
};

// The worker resumes a zero sleep: it is either still pending after its first poll and woken from
// the worker, or (when the worker was quicker than the first poll's second look) ready at once.
TEST(SleepTest, SleepZeroIsResumedByTheWorkerNotInline) {
  auto record = std::make_shared<WakeRecord>();
  futures::Waker waker = futures::make_waker<WakingThread>(record);
  auto nap = napclock::sleep(0ns);
  if (nap.poll(waker).is_ready()) return;
  for (int i = 0; i < 100'000 && !record->woken.load(std::memory_order_acquire); ++i) std::this_thread::sleep_for(10us);
  ASSERT_TRUE(record->woken.load(std::memory_order_acquire));
  EXPECT_EQ(record->thread_name, "napclock");
  EXPECT_TRUE(nap.poll(waker).is_ready());
}

TEST(SleepTest, ManySleepersFromManyThreadsAllWake) {
  std::vector<std::thread> sleepers;
  for (int i = 0; i < 16; ++i) {
    sleepers.emplace_back([i] { futures::block_on(napclock::sleep(std::chrono::milliseconds(i % 4))); });
  }
  for (auto& sleeper : sleepers) sleeper.join();
}

// A worker of our own, so that the test controls the requests and the channel's end.
struct Worker {
  platform::Sender<napclock::SleepRequest> requests;
  std::thread thread;
  Worker() {
    auto [sender, receiver] = platform::channel<napclock::SleepRequest>();
    requests = std::move(sender);
    thread = std::thread([r = std::move(receiver)]() mutable { napclock::sleep_worker_loop(std::move(r)); });
  }
  ~Worker() {
    { auto dropped = std::move(requests); }
    thread.join();
  }
  // Queues a request; its future completes when the worker resumes it.
  ferrybell::ContinuationFuture<futures::Unit> request(Instant deadline) {
    auto [sender, future] = ferrybell::continuation();
    requests.send(napclock::SleepRequest(std::move(sender), deadline));
    return std::move(future);
  }
};

// Records, in order, which sleeper was woken: the worker resumes sleepers one after another on its
// own thread, so the wake order is the resumption order.
struct WakeLog {
  std::mutex mutex;
  std::vector<int> order;
  struct Target final : futures::WakeTarget {
    Target(WakeLog* log, int id) : log(log), id(id) {}
    void wake_by_ref() override {
      std::lock_guard lock(log->mutex);
      log->order.push_back(id);
    }
    WakeLog* log;
    int id;
  };
  futures::Waker waker_for(int id) { return futures::make_waker<Target>(this, id); }
};

TEST(SleepWorkerTest, EqualDeadlinesResumeInArrivalOrderAfterEarlierOnes) {
  WakeLog log;
  std::vector<ferrybell::ContinuationFuture<futures::Unit>> sleepers;
  {
    Worker worker;
    Instant shared_deadline = in(40ms);
    Instant earlier = in(20ms);
    for (int id = 0; id < 4; ++id) {
      sleepers.push_back(worker.request(id == 2 ? earlier : shared_deadline));
      EXPECT_TRUE(sleepers.back().poll(log.waker_for(id)).is_pending());
    }
    for (;;) {
      std::this_thread::sleep_for(1ms);
      std::lock_guard lock(log.mutex);
      if (log.order.size() == sleepers.size()) break;
    }
  }
  EXPECT_EQ(log.order, (std::vector<int>{2, 0, 1, 3}));
}

TEST(SleepWorkerTest, AnEarlierNewDeadlineShortensTheWait) {
  Worker worker;
  testkit::CountingWaker late_waker, early_waker;
  auto late = worker.request(in(10s));
  EXPECT_TRUE(late.poll(late_waker.waker()).is_pending());
  std::this_thread::sleep_for(10ms);  // the worker now waits for the late deadline
  Instant start = Instant::now();
  futures::block_on(worker.request(in(20ms)));
  EXPECT_LT(Instant::now().saturating_duration_since(start), 5s);
  EXPECT_EQ(late_waker.wakes(), 0);
}

TEST(SleepWorkerTest, DisconnectionResumesEverySleeperAtOnce) {
  testkit::CountingWaker waker;
  std::vector<ferrybell::ContinuationFuture<futures::Unit>> sleepers;
  {
    Worker worker;
    for (int i = 0; i < 3; ++i) {
      sleepers.push_back(worker.request(in(1000s)));
      EXPECT_TRUE(sleepers.back().poll(waker.waker()).is_pending());
    }
  }  // the worker's channel disconnects and the worker ends
  EXPECT_EQ(waker.wakes(), 3);
  for (auto& sleeper : sleepers) EXPECT_TRUE(sleeper.poll(waker.waker()).is_ready());
}

TEST(SleepWorkerTest, ADroppedSleeperDoesNotDisturbTheOthers) {
  Worker worker;
  { auto abandoned = worker.request(in(5ms)); }
  futures::block_on(worker.request(in(10ms)));
}

}  // namespace
