#include "platform/channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::Instant;
using platform::RecvStatus;

Instant in(platform::Duration from_now) { return *Instant::now().checked_add(from_now); }

// A message that counts the live objects of its kind: one released twice, or never, shows.
struct Counted {
  Counted(std::atomic<int>& live, int id) : live(&live), id(id) { ++live; }
  Counted(Counted&& other) noexcept : live(other.live), id(other.id) { ++*live; }
  Counted& operator=(Counted&& other) noexcept {
    id = other.id;
    return *this;
  }
  ~Counted() { --*live; }
  std::atomic<int>* live;
  int id;
};

// More messages than fit in three of the queue's segments.
constexpr int kSeveralSegments = 100;

TEST(ChannelTest, DeliversInOrderThenReportsDisconnectionAfterDraining) {
  auto [sender, receiver] = platform::channel<int>();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sender.send(i));
  EXPECT_EQ(receiver.try_recv().value, 0);
  { auto dropped = std::move(sender); }
  EXPECT_EQ(receiver.recv().value, 1);
  EXPECT_EQ(receiver.recv().value, 2);
  EXPECT_EQ(receiver.recv().status, RecvStatus::Disconnected);
  EXPECT_EQ(receiver.try_recv().status, RecvStatus::Disconnected);
}

TEST(ChannelTest, StaysConnectedWhileAnySenderCopyLives) {
  auto [sender, receiver] = platform::channel<int>();
  platform::Sender<int> copy = sender;
  { auto dropped = std::move(sender); }
  EXPECT_EQ(receiver.try_recv().status, RecvStatus::Empty);
  { auto dropped = std::move(copy); }
  EXPECT_EQ(receiver.try_recv().status, RecvStatus::Disconnected);
}

TEST(ChannelTest, SendFailsOnceEveryReceiverIsGoneAndQueuedMessagesAreReleased) {
  auto [sender, receiver] = platform::channel<std::shared_ptr<int>>();
  auto queued = std::make_shared<int>(7);
  ASSERT_TRUE(sender.send(queued));
  EXPECT_EQ(queued.use_count(), 2);
  { auto dropped = std::move(receiver); }
  EXPECT_EQ(queued.use_count(), 1);
  EXPECT_FALSE(sender.send(queued));
  EXPECT_EQ(queued.use_count(), 1);
}

TEST(ChannelTest, ReceiveWithDeadline) {
  auto [sender, receiver] = platform::channel<int>();
  EXPECT_EQ(receiver.recv_until(Instant::now()).status, RecvStatus::Timeout);

  Instant before = Instant::now();
  EXPECT_EQ(receiver.recv_until(in(20ms)).status, RecvStatus::Timeout);
  EXPECT_GE(Instant::now().saturating_duration_since(before), 20ms);

  std::thread late_sender([&sender = sender] {
    std::this_thread::sleep_for(10ms);
    sender.send(5);
  });
  auto received = receiver.recv_until(in(10s));
  late_sender.join();
  EXPECT_EQ(received.status, RecvStatus::Message);
  EXPECT_EQ(received.value, 5);

  // A deadline that cannot be represented waits without a limit.
  sender.send(6);
  EXPECT_EQ(receiver.recv_until(Instant{std::numeric_limits<int64_t>::max(), 0}).value, 6);
}

TEST(ChannelTest, DisconnectionWakesABlockedReceiver) {
  auto [sender, receiver] = platform::channel<int>();
  std::thread dropper([s = std::move(sender)]() mutable {
    std::this_thread::sleep_for(10ms);
    auto dropped = std::move(s);
  });
  EXPECT_EQ(receiver.recv_until(in(10s)).status, RecvStatus::Disconnected);
  dropper.join();
}

TEST(ChannelTest, SelectTakesWhicheverChannelAnswers) {
  auto [task_sender, task_receiver] = platform::channel<int>();
  auto [control_sender, control_receiver] = platform::channel<std::string>();

  task_sender.send(1);
  auto first = platform::select(task_receiver, control_receiver);
  ASSERT_EQ(first.index(), 0u);
  EXPECT_EQ(std::get<0>(first).value, 1);

  std::thread control([&control_sender = control_sender] {
    std::this_thread::sleep_for(10ms);
    control_sender.send("stop");
  });
  auto second = platform::select(task_receiver, control_receiver);
  control.join();
  ASSERT_EQ(second.index(), 1u);
  EXPECT_EQ(std::get<1>(second).value, "stop");

  { auto dropped = std::move(control_sender); }
  auto third = platform::select(task_receiver, control_receiver);
  ASSERT_EQ(third.index(), 1u);
  EXPECT_EQ(std::get<1>(third).status, RecvStatus::Disconnected);
}

// A wait on no channel can only end at a deadline: without one nothing could ever wake it.
TEST(ChannelDeathTest, AWaitOnNoChannelNeedsADeadline) {
  std::span<platform::ChannelCore* const> none;
  EXPECT_DEATH(platform::wait_for_any(none, std::nullopt), "wait_for_any with no channel and no deadline would wait forever");
  EXPECT_EQ(platform::wait_for_any(none, std::chrono::steady_clock::now() + 1ms), std::nullopt);
}

TEST(ChannelTest, DisconnectionWithAPartlyReadSegmentDeliversTheRestInOrderFirst) {
  std::atomic<int> live{0};
  {
    auto [sender, receiver] = platform::channel<Counted>();
    for (int i = 0; i < kSeveralSegments; ++i) ASSERT_TRUE(sender.send(Counted(live, i)));
    for (int i = 0; i < 45; ++i) ASSERT_EQ(receiver.try_recv().value->id, i);
    { auto dropped = std::move(sender); }
    for (int i = 45; i < kSeveralSegments; ++i) ASSERT_EQ(receiver.recv().value->id, i);
    EXPECT_EQ(receiver.recv().status, RecvStatus::Disconnected);
    EXPECT_EQ(live.load(), 0);
  }
  EXPECT_EQ(live.load(), 0);
}

TEST(ChannelTest, TheLastReceiverReleasesAPartlyReadQueueOnceAndLaterSendsFail) {
  std::atomic<int> live{0};
  auto [sender, receiver] = platform::channel<Counted>();
  platform::Receiver<Counted> copy = receiver;
  for (int i = 0; i < kSeveralSegments; ++i) ASSERT_TRUE(sender.send(Counted(live, i)));
  for (int i = 0; i < 45; ++i) ASSERT_EQ(receiver.try_recv().value->id, i);
  { auto dropped = std::move(receiver); }
  EXPECT_EQ(live.load(), kSeveralSegments - 45);  // a receiver copy remains
  EXPECT_EQ(copy.try_recv().value->id, 45);
  { auto dropped = std::move(copy); }
  EXPECT_EQ(live.load(), 0);
  EXPECT_FALSE(sender.send(Counted(live, -1)));
  EXPECT_EQ(live.load(), 0);
}

// Abandoned messages are released outside the channel's locks: here each one sends on its own
// channel while it is released (and is refused, since no receiver is left).
TEST(ChannelTest, AbandonedMessagesMayUseTheChannelWhileTheyAreReleased) {
  struct SendsWhenReleased {
    platform::Sender<SendsWhenReleased>* sender = nullptr;
    std::atomic<int>* refused = nullptr;
    SendsWhenReleased() = default;
    SendsWhenReleased(platform::Sender<SendsWhenReleased>* sender, std::atomic<int>* refused)
        : sender(sender), refused(refused) {}
    SendsWhenReleased(SendsWhenReleased&& other) noexcept
        : sender(std::exchange(other.sender, nullptr)), refused(other.refused) {}
    ~SendsWhenReleased() {
      if (sender && !sender->send(SendsWhenReleased())) ++*refused;
    }
  };
  std::atomic<int> refused{0};
  auto [sender, receiver] = platform::channel<SendsWhenReleased>();
  for (int i = 0; i < kSeveralSegments; ++i) ASSERT_TRUE(sender.send(SendsWhenReleased(&sender, &refused)));
  { auto dropped = std::move(receiver); }
  EXPECT_EQ(refused.load(), kSeveralSegments);
}

// One sender and one receiver in lockstep: the receiver goes to wait for every message (or for the
// disconnection) just as the other side sends it, thousands of times. A wake that is lost leaves
// the receiver waiting until the deadline, which fails the test instead of hanging it.
class LockstepRounds {
 public:
  static constexpr int kRounds = 20000;

  // `trigger(round)` runs on another thread once the receiver has finished the round before;
  // `wait(round, give_up)` answers whether the round's outcome arrived in time. `stop` runs on the
  // other thread at its end, to release a wait that has no deadline of its own.
  template <class Trigger, class Wait, class Stop>
  void run(Trigger trigger, Wait wait, Stop stop) {
    const Instant give_up = in(20s);
    std::atomic<int> finished{0};
    std::thread other([&] {
      for (int round = 0; round < kRounds; ++round) {
        while (finished.load() < round && Instant::now() < give_up) {
        }
        if (finished.load() < round) break;
        trigger(round);
      }
      // Only once the last round's outcome has arrived (or time is up): a stop that came with the last
      // trigger could be seen first, by a select that finds both ready.
      while (finished.load() < kRounds && Instant::now() < give_up) {
      }
      stop();
    });
    int round = 0;
    for (; round < kRounds; ++round) {
      if (!wait(round, give_up)) break;
      finished.store(round + 1);
    }
    other.join();
    EXPECT_EQ(round, kRounds) << "round " << round << " was never woken";
  }
};

TEST(ChannelStressTest, AReceiverWaitingInEveryRoundIsAlwaysWoken) {
  {
    SCOPED_TRACE("a message wakes recv");
    auto [sender, receiver] = platform::channel<int>();
    LockstepRounds().run([&sender = sender](int round) { sender.send(round); },
                         [&receiver = receiver](int round, Instant give_up) {
                           auto received = receiver.recv_until(give_up);
                           return received.has_message() && *received.value == round;
                         },
                         [] {});
  }
  {
    SCOPED_TRACE("a disconnection wakes recv");
    std::vector<platform::Sender<int>> senders;
    std::vector<platform::Receiver<int>> receivers;
    for (int i = 0; i < LockstepRounds::kRounds; ++i) {
      auto [sender, receiver] = platform::channel<int>();
      senders.push_back(std::move(sender));
      receivers.push_back(std::move(receiver));
    }
    LockstepRounds().run([&](int round) { senders[round] = platform::Sender<int>(); },
                         [&](int round, Instant give_up) {
                           return receivers[round].recv_until(give_up).status == RecvStatus::Disconnected;
                         },
                         [] {});
  }
  {
    SCOPED_TRACE("a message wakes select");
    auto [sender, receiver] = platform::channel<int>();
    auto [control_sender, control_receiver] = platform::channel<int>();
    LockstepRounds().run([&sender = sender](int round) { sender.send(round); },
                         [&receiver = receiver, &control = control_receiver](int round, Instant) {
                           auto outcome = platform::select(control, receiver);
                           return outcome.index() == 1 && std::get<1>(outcome).value == round;
                         },
                         [&control_sender = control_sender] { control_sender = platform::Sender<int>(); });
  }
}

// Many producers and consumers: every message arrives exactly once and nobody sleeps through one.
TEST(ChannelStressTest, ManyProducersAndConsumersLoseAndDuplicateNothing) {
  constexpr int kProducers = 4, kConsumers = 4, kPerProducer = 20000;
  auto [sender, receiver] = platform::channel<int>();
  std::atomic<long long> sum{0};
  std::atomic<int> count{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kConsumers; ++c) {
    threads.emplace_back([&, r = receiver]() mutable {
      for (;;) {
        auto received = r.recv();
        if (!received.has_message()) return;
        sum += *received.value;
        ++count;
      }
    });
  }
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([s = sender, p]() mutable {
      for (int i = 0; i < kPerProducer; ++i) s.send(p * kPerProducer + i);
    });
  }
  for (auto& producer : producers) producer.join();
  { auto dropped = std::move(sender); }
  for (auto& thread : threads) thread.join();
  const long long n = static_cast<long long>(kProducers) * kPerProducer;
  EXPECT_EQ(count.load(), n);
  EXPECT_EQ(sum.load(), n * (n - 1) / 2);
}

// A burst sent to receivers that all wait: only one is woken at first, and each that takes a
// message and leaves more behind wakes the next. Every receiver keeps the first message it takes
// until all have one, so a wake that is not passed on leaves the burst stuck.
TEST(ChannelStressTest, ABurstReachesEveryWaitingReceiverWhileEachHoldsItsFirst) {
  constexpr int kReceivers = 6;
  auto [sender, receiver] = platform::channel<int>();
  std::atomic<int> holding{0};
  std::atomic<int> stuck{0};
  const platform::Instant give_up = *platform::Instant::now().checked_add(10s);
  std::vector<std::thread> receivers;
  for (int r = 0; r < kReceivers; ++r) {
    receivers.emplace_back([&, mine = receiver]() mutable {
      // A receiver nobody woke only finds its message in the last look after the deadline.
      if (!mine.recv_until(give_up).has_message() || platform::Instant::now() >= give_up) {
        ++stuck;
        return;
      }
      ++holding;
      while (holding.load() < kReceivers && platform::Instant::now() < give_up) std::this_thread::yield();
    });
  }
  std::this_thread::sleep_for(20ms);  // most of them are waiting by now
  for (int i = 0; i < kReceivers; ++i) sender.send(i);
  for (auto& thread : receivers) thread.join();
  EXPECT_EQ(stuck.load(), 0);
  EXPECT_EQ(holding.load(), kReceivers);
}

// Workers waiting on a work channel and a control channel at once, as a thread pool does: all work
// is done, and dropping the control sender ends every worker.
TEST(ChannelStressTest, SelectingWorkersDrainWorkAndStopOnDisconnection) {
  constexpr int kWorkers = 4, kItems = 40000;
  auto [work_sender, work_receiver] = platform::channel<int>();
  auto [control_sender, control_receiver] = platform::channel<int>();
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, work = work_receiver, control = control_receiver]() mutable {
      for (;;) {
        auto outcome = platform::select(work, control);
        if (outcome.index() == 1) return;
        if (std::get<0>(outcome).has_message()) ++done;
      }
    });
  }
  for (int i = 0; i < kItems; ++i) work_sender.send(i);
  while (done.load() < kItems) std::this_thread::yield();
  { auto dropped = std::move(control_sender); }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(done.load(), kItems);
}

}  // namespace
