/*
 * Tests the one-shot pair made by continuation(): a sender that send consumes, and a future polled
 * with a waker. The tests check that a value sent before the first poll is ready without a wake,
 * and that a send wakes a waiting poller once. They also check which side destroys a value nobody
 * reads, that a sender lost to unwinding leaves the future pending, and that a chain of signals
 * crosses threads under block_on. The death tests check that polling twice after ready and
 * dropping an unsent sender stop the process.
 */
#include "ferrybell/continuation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "futures/async.hpp"
#include "futures/block_on.hpp"
#include "platform/thread.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using ferrybell::continuation;

// Counts live instances, to see where and when a payload is destroyed.
struct Payload {
  // Static, so it is shared by every Payload in every test; each block therefore expects it back
  // at 0 when it ends.
  static inline std::atomic<int> alive{0};
  // Set by the most recent destructor, so a check names the thread of the last destruction only.
  static inline std::atomic<uint64_t> last_destroyed_on{0};
  int value;
  explicit Payload(int v) : value(v) { ++alive; }
  // Each move adds one, matched by the moved-from object's destructor, so alive counts objects
  // still existing.
  Payload(Payload&& other) noexcept : value(other.value) { ++alive; }
  ~Payload() {
    --alive;
    last_destroyed_on = platform::current_thread_id();
  }
};

TEST(ContinuationTest, AValueSentBeforeTheFirstPollIsReadyAtOnce) {
  auto [sender, future] = continuation<int>();
  // The value arrives before any waker exists, so the poll below finds it and the wake count stays
  // 0.
  std::move(sender).send(5);
  testkit::CountingWaker waker;
  auto answer = future.poll(waker.waker());
  ASSERT_TRUE(answer.is_ready());
  EXPECT_EQ(answer.value(), 5);
  EXPECT_EQ(waker.wakes(), 0);
}

TEST(ContinuationTest, ASendWakesTheWaitingTaskExactlyOnce) {
  auto [sender, future] = continuation<int>();
  testkit::CountingWaker waker;
  EXPECT_TRUE(future.poll(waker.waker()).is_pending());
  // A second pending poll with the same waker must not add a wake: the count after send is still
  // 1.
  EXPECT_TRUE(future.poll(waker.waker()).is_pending());
  std::move(sender).send(9);
  EXPECT_EQ(waker.wakes(), 1);
  EXPECT_EQ(future.poll(waker.waker()).value(), 9);
}

TEST(ContinuationTest, AValueNobodyWillReadIsDestroyedByWhoeverFindsOut) {
  testkit::CountingWaker waker;
  {  // future dropped first: the send destroys the value on the sending thread
    auto [sender, future] = continuation<Payload>();
    { auto dropped = std::move(future); }
    uint64_t sending_thread = 0;
    // The sender moves into the thread so the send runs there; the join orders the thread's writes
    // before the checks.
    std::thread sending([&sending_thread, s = std::move(sender)]() mutable {
      sending_thread = platform::current_thread_id();
      std::move(s).send(Payload(1));
    });
    sending.join();
    EXPECT_EQ(Payload::alive, 0);
    EXPECT_EQ(Payload::last_destroyed_on, sending_thread);
  }
  {  // sent, then the future dropped unread: the drop destroys the value
    auto [sender, future] = continuation<Payload>();
    // Here the value stays held after send (alive is 1) until the future is dropped on the test
    // thread.
    std::move(sender).send(Payload(2));
    EXPECT_EQ(Payload::alive, 1);
    { auto dropped = std::move(future); }
    EXPECT_EQ(Payload::alive, 0);
    EXPECT_EQ(Payload::last_destroyed_on, platform::current_thread_id());
  }
}

TEST(ContinuationTest, ASenderAbandonedDuringUnwindingLeavesTheFuturePending) {
  auto pair = continuation<int>();
  auto& future = pair.second;
  try {
    // The sender is destroyed while the exception unwinds this scope; unlike drop_unsent_sender
    // below, this is not fatal, and the future stays pending.
    auto sender = std::move(pair.first);
    throw std::runtime_error("abandon");
  } catch (const std::runtime_error&) {
  }
  testkit::CountingWaker waker;
  EXPECT_TRUE(future.poll(waker.waker()).is_pending());
}

TEST(ContinuationTest, WorksAsASignalAcrossThreads) {
  // A task waits on a chain of signals, each sent from another thread.
  constexpr int kSignals = 1000;
  // continuation() without a type argument gives Unit-valued halves, so send() below takes no
  // value.
  std::vector<ferrybell::Sender<futures::Unit>> senders;
  std::vector<ferrybell::ContinuationFuture<futures::Unit>> futures_list;
  for (int i = 0; i < kSignals; ++i) {
    auto [sender, future] = continuation();
    senders.push_back(std::move(sender));
    futures_list.push_back(std::move(future));
  }
  // One thread sends in order while the coroutine awaits in the same order, so each await either
  // finds its signal sent or suspends until the send wakes the block_on parker.
  std::thread signaller([senders = std::move(senders)]() mutable {
    for (auto& sender : senders) std::move(sender).send();
  });
  // Captures nothing and takes the futures by value, because the coroutine frame outlives this
  // call.
  auto wait_all = [](std::vector<ferrybell::ContinuationFuture<futures::Unit>> all) -> futures::Async<int> {
    int received = 0;
    for (auto& future : all) {
      co_await std::move(future);
      ++received;
    }
    co_return received;
  };
  EXPECT_EQ(futures::block_on(wait_all(std::move(futures_list))), kSignals);
  signaller.join();
}

TEST(ContinuationTest, DebugFormHidesTheFields) {
  auto [sender, future] = continuation<int>();
  EXPECT_EQ(platform::debug_string(sender), "Sender { .. }");
  // Sends before scope exit, because dropping an unsent sender is fatal.
  std::move(sender).send(1);
}

void poll_twice_after_ready() {
  testkit::CountingWaker waker;
  auto [sender, future] = continuation<int>();
  std::move(sender).send(1);
  (void)future.poll(waker.waker());
  (void)future.poll(waker.waker());
}

// The sender is destroyed unused when the pair leaves scope.
void drop_unsent_sender() { auto pair = continuation<int>(); }

TEST(ContinuationDeathTest, MisuseIsFatal) {
  // Each helper runs in a child process; the regexes match the fatal messages.
  EXPECT_DEATH(poll_twice_after_ready(), "Continuation already polled");
  EXPECT_DEATH(drop_unsent_sender(), "Sender dropped without sending data");
}

}  // namespace
