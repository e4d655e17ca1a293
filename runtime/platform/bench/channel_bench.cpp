// Streaming throughput of a channel against the plainest channel there is (one std::mutex, one
// std::deque, one std::condition_variable), measured in the same run.
//
// Each iteration streams a batch of integers from the senders to the receivers, which wait in
// `recv` whenever the channel is empty; the batch ends when the last sender is gone and the
// receivers have drained the channel. Items per second is messages sent and received per second.
// Shapes: 1 sender -> 1 receiver and 4 senders -> 4 receivers.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/channel.hpp"

namespace {

constexpr int kBatch = 200'000;

int senders_of(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
int receivers_of(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

// Runs `receive()` on `receivers` threads and `send(first, count)` on `senders` threads, each sender
// with its share of the batch, and waits for all of them.
template <class Send, class Receive>
void stream_batch(int senders, int receivers, const Send& send, const Receive& receive) {
  std::vector<std::thread> threads;
  for (int r = 0; r < receivers; ++r) threads.emplace_back([&receive, r] { receive(r); });
  const int share = kBatch / senders;
  for (int s = 0; s < senders; ++s) threads.emplace_back([&send, s, share] { send(s, s * share, share); });
  for (auto& thread : threads) thread.join();
}

void BM_ChannelStream(benchmark::State& state) {
  const int senders = senders_of(state), receivers = receivers_of(state);
  for (auto _ : state) {
    std::vector<platform::Sender<int64_t>> sender_ends;
    std::vector<platform::Receiver<int64_t>> receiver_ends;
    {
      auto [sender, receiver] = platform::channel<int64_t>();
      sender_ends.assign(senders, sender);
      receiver_ends.assign(receivers, receiver);
    }
    stream_batch(
        senders, receivers,
        [&](int index, int first, int count) {
          platform::Sender<int64_t> mine = std::move(sender_ends[index]);  // dropped when done
          for (int i = first; i < first + count; ++i) mine.send(i);
        },
        [&](int index) {
          platform::Receiver<int64_t>& mine = receiver_ends[index];
          while (auto received = mine.recv().value) benchmark::DoNotOptimize(*received);
        });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The baseline.
class PlainChannel {
 public:
  explicit PlainChannel(int senders) : senders_(senders) {}
  void send(int64_t value) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(value);
    }
    changed_.notify_one();
  }
  void sender_done() {
    {
      std::lock_guard lock(mutex_);
      if (--senders_ > 0) return;
    }
    changed_.notify_all();
  }
  // None once every sender is done and the queue is drained.
  std::optional<int64_t> recv() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !queue_.empty() || senders_ == 0; });
    if (queue_.empty()) return std::nullopt;
    int64_t value = queue_.front();
    queue_.pop_front();
    return value;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<int64_t> queue_;
  int senders_;
};

void BM_PlainChannelStream(benchmark::State& state) {
  const int senders = senders_of(state), receivers = receivers_of(state);
  for (auto _ : state) {
    PlainChannel channel(senders);
    stream_batch(
        senders, receivers,
        [&](int, int first, int count) {
          for (int i = first; i < first + count; ++i) channel.send(i);
          channel.sender_done();
        },
        [&](int) {
          while (auto received = channel.recv()) benchmark::DoNotOptimize(*received);
        });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void shapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"senders", "receivers"})->Args({1, 1})->Args({4, 4})->UseRealTime();
}
BENCHMARK(BM_ChannelStream)->Apply(shapes);
BENCHMARK(BM_PlainChannelStream)->Apply(shapes);

}  // namespace

BENCHMARK_MAIN();
