#pragma once
// The thread that owns the tool server connection once it is made. Each pass reads what has
// arrived, answers at most one complete incoming frame, and writes at most one queued outgoing
// message; a pass that did nothing sleeps 10 ms. The thread ends when the connection fails or is
// closed, when an incoming frame announces more than the limit, or when every sender of outgoing
// messages is gone; it closes the connection then.

#include <optional>
#include <string>
#include <string_view>

#include "burrowcast/socket.hpp"
#include "platform/channel.hpp"
#include "platform/unique_function.hpp"

namespace burrowcast {

inline constexpr const char* kProxyThreadName = "burrowcast::BidirectionalProxy";

// An outgoing message: its JSON text, without the frame header.
using OutgoingPayload = std::string;

// The payload of the answer to one incoming payload, if it gets one.
using FrameHandler = platform::UniqueFunction<std::optional<std::string>(std::string_view)>;

// The thread body. `reader` and `writer` are two descriptors of one connection.
void proxy_thread_loop(Socket reader, Socket writer, platform::Receiver<OutgoingPayload> outgoing, FrameHandler handle_frame);

}  // namespace burrowcast
