#pragma once
// Unbounded multi-producer, multi-consumer channels. Ends are copyable handles; when every sending
// end is gone the channel is disconnected (receivers drain what is queued, then see Disconnected),
// and when every receiving end is gone sends fail. A receiver can wait with a deadline, and
// `select` waits on two channels at once.

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "platform/channel_core.hpp"
#include "platform/fatal.hpp"
#include "platform/instant.hpp"
#include "platform/segment_queue.hpp"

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

template <class T>
struct State final : ChannelCore {
  SegmentQueue<T> queue;
  bool has_message() override { return queue.has_message(); }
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
    if (!state_->queue.try_push(std::move(value))) return false;  // `value` is destroyed outside the lock
    state_->wake_one_waiter();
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
    if (!state_ || !state_->remove_receiver()) return;
    // Queued messages nobody can receive any more are released here, outside the queue's locks,
    // so that their destructors may use the channel.
    auto abandoned = state_->queue.close();
  }

  // Message, Empty or Disconnected; never waits.
  Received<T> try_recv() {
    auto& state = checked_state();
    if (Received<T> received = take(state); received.has_message()) return received;
    if (!state.senders_gone()) return Received<T>::without(RecvStatus::Empty);
    // Whatever the departed senders sent is visible now: drain it before reporting disconnection.
    if (Received<T> received = take(state); received.has_message()) return received;
    return Received<T>::without(RecvStatus::Disconnected);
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

  ChannelCore& core() { return checked_state(); }

 private:
  friend std::pair<Sender<T>, Receiver<T>> channel<T>();
  explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
  // The oldest message, or Empty.
  static Received<T> take(channel_detail::State<T>& state) {
    auto popped = state.queue.try_pop();
    if (!popped.value) return Received<T>::without(RecvStatus::Empty);
    // More left behind: the next waiting receiver takes over.
    if (popped.more_left) state.wake_one_waiter();
    return Received<T>::message(std::move(*popped.value));
  }
  channel_detail::State<T>& checked_state() {
    if (!state_) fatal("receive on an empty channel Receiver");
    return *state_;
  }
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto state = std::make_shared<channel_detail::State<T>>();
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
