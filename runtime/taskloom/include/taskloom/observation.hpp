#pragma once
// Observation: the state of a spawned task's result as its observer sees it.

#include <cstdint>
#include <optional>
#include <utility>

namespace taskloom {

enum class ObservationState : uint8_t {
  Pending = 0,    // the task has not finished
  Ready = 1,      // the value is stored and not yet taken
  Done = 2,       // the value was taken by the observer
  Cancelled = 3,  // the task side was released before it delivered a value
};

// The answer of `Observer::observe`: the state, and the value when the state is Ready.
template <class T>
struct Observation {
  ObservationState state = ObservationState::Pending;
  std::optional<T> value;  // present only when Ready

  bool is_ready() const { return state == ObservationState::Ready; }
};

}  // namespace taskloom
