#pragma once
// Unbounded multi-producer, multi-consumer channels. Ends are copyable handles; when every sending
// end is gone the channel is disconnected (receivers drain what is queued, then see Disconnected),
// and when every receiving end is gone sends fail. A receiver can wait with a deadline, and
// `select` waits on two channels at once.

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/fatal.hpp"
#include "platform/instant.hpp"
#include "platform/channel_core.hpp"
#include "platform/recycled_memory.hpp"

namespace platform {

enum class RecvStatus { Message, Empty, Timeout, Disconnected };

template <class T>
struct Received {
  RecvStatus status = RecvStatus::Empty;
  std::optional<T> value;  // present exactly when status is Message

  static Received message(T v) { return Received{RecvStatus::Message, std::move(v)}; }
  static Received without(RecvStatus status) { return Received{status, std::nullopt}; }
  bool has_message() const { return status == RecvStatus::Message; }
};

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> channel();

namespace channel_detail {

// The queue's blocks are recycled: the sending thread allocates them and a receiving thread lets
// them go.
template <class T>
using QueueAllocator =
    std::conditional_t<alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, RecyclingAllocator<T>, std::allocator<T>>;

template <class T>
using Queue = std::deque<T, QueueAllocator<T>>;

template <class T>
struct State : ChannelCore {
  Queue<T> queue;
};

}  // namespace channel_detail

template <class T>
class Sender {
 public:
  Sender() = default;
  Sender(const Sender& other) : state_(other.state_) {
    if (state_) state_->add_sender();
  }
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() {
    if (state_) state_->remove_sender();
  }

  // False when every receiving end is gone; the value is then dropped.
  bool send(T value) {
    if (!state_) fatal("send on an empty channel Sender");
    ChannelCore::PendingWake wake;  // delivered after the lock is released
    std::lock_guard lock(state_->mutex);
    if (state_->receivers == 0) return false;  // `value` is destroyed outside the lock
    state_->queue.push_back(std::move(value));
    ++state_->queued;
    wake = state_->claim_waiter_locked();
    return true;
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> channel<T>();
  explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  Receiver(const Receiver& other) : state_(other.state_) {
    if (state_) state_->add_receiver();
  }
  Receiver(Receiver&& other) noexcept = default;
  Receiver& operator=(Receiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Receiver() {
    if (!state_) return;
    channel_detail::Queue<T> abandoned;
    {
      std::lock_guard lock(state_->mutex);
      if (--state_->receivers == 0) {
        abandoned.swap(state_->queue);
        state_->queued = 0;
      }
    }
    // Queued messages nobody can receive any more are released here, outside the lock, so that
    // their destructors may use the channel.
  }

  // Message, Empty or Disconnected; never waits.
  Received<T> try_recv() {
    ChannelCore::PendingWake wake;  // delivered after the lock is released
    std::lock_guard lock(core().mutex);
    if (!state_->queue.empty()) {
      T value = std::move(state_->queue.front());
      state_->queue.pop_front();
      --state_->queued;
      // More left behind: the next waiting receiver takes over.
      if (state_->queued > 0) wake = state_->claim_waiter_locked();
      return Received<T>::message(std::move(value));
    }
    return Received<T>::without(state_->senders == 0 ? RecvStatus::Disconnected : RecvStatus::Empty);
  }

  // Message or Disconnected; waits as long as it takes.
  Received<T> recv() { return recv_until(std::nullopt); }

  // Message, Timeout or Disconnected. A deadline too far away to represent waits without a limit.
  Received<T> recv_until(std::optional<Instant> deadline) {
    std::optional<std::chrono::steady_clock::time_point> until;
    if (deadline) until = deadline->to_steady();
    ChannelCore* cores[] = {&core()};
    for (;;) {
      Received<T> received = try_recv();
      if (received.status != RecvStatus::Empty) return received;
      if (!wait_for_any(cores, until)) {  // timed out: one last look
        received = try_recv();
        return received.status == RecvStatus::Empty ? Received<T>::without(RecvStatus::Timeout) : std::move(received);
      }
    }
  }

  ChannelCore& core() {
    if (!state_) fatal("receive on an empty channel Receiver");
    return *state_;
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> channel<T>();
  explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto state = std::make_shared<channel_detail::State<T>>();
  state->senders = 1;
  state->receivers = 1;
  return {Sender<T>(state), Receiver<T>(state)};
}

// Waits until either channel has a message or is disconnected, and takes that outcome. The variant's
// index says which channel answered; its status is Message or Disconnected. When both can answer,
// either may be taken.
template <class A, class B>
std::variant<Received<A>, Received<B>> select(Receiver<A>& first, Receiver<B>& second) {
  using Outcome = std::variant<Received<A>, Received<B>>;
  ChannelCore* cores[] = {&first.core(), &second.core()};
  size_t look_first = 0;
  for (;;) {
    for (size_t n = 0; n < 2; ++n) {
      if ((look_first + n) % 2 == 0) {
        if (Received<A> a = first.try_recv(); a.status != RecvStatus::Empty) return Outcome(std::in_place_index<0>, std::move(a));
      } else {
        if (Received<B> b = second.try_recv(); b.status != RecvStatus::Empty) return Outcome(std::in_place_index<1>, std::move(b));
      }
    }
    look_first = wait_for_any(cores, std::nullopt).value_or(0);
  }
}

}  // namespace platform
