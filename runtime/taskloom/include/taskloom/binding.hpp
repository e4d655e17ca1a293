#pragma once
// Whether a task may move between threads. Sendable tasks go to TaskloomExecutor; thread-bound
// ("static") tasks go to the static and local executors and are polled on the thread that spawned
// them. A sendable task converts to the thread-bound kind, never the other way.

#include <type_traits>

namespace taskloom {

struct Sendable {
  static constexpr bool kSendable = true;
};
struct ThreadBound {
  static constexpr bool kSendable = false;
};

template <class Binding>
concept TaskBinding = std::is_same_v<Binding, Sendable> || std::is_same_v<Binding, ThreadBound>;

}  // namespace taskloom
