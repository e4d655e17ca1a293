#pragma once
// The context the shell gives a host input monitor: a boxed weak reference to the keyboard's or the
// mouse's shared state, so that the host's events never keep that state alive. The host hands it back
// with every event and, once, to raw_input_finish_event_context, which frees the box.

#include <memory>

#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"

namespace panewright::input_context {

enum class Kind : uint8_t { Keyboard, Mouse };

struct Box {
  Kind kind;
  std::weak_ptr<void> state;
};

inline void* make(Kind kind, std::shared_ptr<void> state) { return new Box{kind, std::move(state)}; }

inline bool is_sentinel(void* context) { return context == nullptr || context == PANEWRIGHT_HOST_NO_CONTEXT; }

// The state behind a context, held strongly for the duration of one callback; null for the sentinel
// and for a state whose owner is gone.
template <class State>
std::shared_ptr<State> upgrade(void* context, Kind kind) {
  if (is_sentinel(context)) return nullptr;
  Box* box = static_cast<Box*>(context);
  if (box->kind != kind) platform::fatal("An input callback was given a context of the other device");
  return std::static_pointer_cast<State>(box->state.lock());
}

}  // namespace panewright::input_context
