#pragma once
// The thread that owns the tool server connection once it is made. Each pass reads what has
// arrived, answers at most one complete incoming frame, and writes at most one queued outgoing
// message; a pass that did nothing sleeps 10 ms. Reading pauses while a frame of the largest size
// could be cut from what is buffered, so a server that sends faster than it is answered is held
// back by the connection instead of filling memory. The thread ends when the connection fails or
// is closed, when an incoming frame announces more than the limit, when the server takes no byte
// of a write for the stall limit, or when every sender of outgoing messages is gone; it closes
// the connection then.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "burrowcast/outgoing_channel.hpp"
#include "burrowcast/socket.hpp"
#include "platform/unique_function.hpp"

namespace burrowcast {

inline constexpr const char* kProxyThreadName = "burrowcast::BidirectionalProxy";

// How long a write waits for a server that takes no bytes before the connection is given up.
inline constexpr std::chrono::milliseconds kWriteStallLimit = std::chrono::seconds(30);

// The payload of the answer to one incoming payload, if it gets one.
using FrameHandler = platform::UniqueFunction<std::optional<std::string>(std::string_view)>;

// The thread body. `reader` and `writer` are two descriptors of one connection.
void proxy_thread_loop(Socket reader, Socket writer, OutgoingReceiver outgoing, FrameHandler handle_frame,
                       std::chrono::milliseconds write_stall_limit = kWriteStallLimit);

}  // namespace burrowcast
