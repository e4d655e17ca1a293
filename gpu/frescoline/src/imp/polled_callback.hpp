#pragma once
// Library callbacks that run on the device-polling thread: the library calls them from the poller's
// "process events" step (mode AllowProcessEvents), and from nowhere else, because no other thread of
// the program processes events. Each callback is called exactly once (with CallbackCancelled when the
// instance goes first), which frees the handler.

#include <memory>
#include <string_view>

#include "imp/library_text.hpp"
#include "imp/webgpu_abi.hpp"
#include "platform/unique_function.hpp"

namespace frescoline::imp {

// A handler of a callback of the form (status, message): buffer mapping and queue work done.
template <class StatusEnum>
using StatusHandler = platform::UniqueFunction<void(StatusEnum status, std::string_view message)>;

template <class StatusEnum>
CallbackInfo<void (*)(StatusEnum, StringView, void*, void*)> polled_callback(StatusHandler<StatusEnum> handler) {
  using Handler = StatusHandler<StatusEnum>;
  CallbackInfo<void (*)(StatusEnum, StringView, void*, void*)> info;
  info.mode = CallbackMode::AllowProcessEvents;
  info.callback = [](StatusEnum status, StringView message, void* userdata1, void*) {
    std::unique_ptr<Handler> handler(static_cast<Handler*>(userdata1));
    (*handler)(status, our_text(message));
  };
  info.userdata1 = new Handler(std::move(handler));
  return info;
}

}  // namespace frescoline::imp
