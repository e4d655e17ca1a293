#include "burrowcast/internal_proxy.hpp"

#include <vector>

#include "burrowcast/frame_handler.hpp"
#include "diagnostic_line.hpp"
#include "platform/thread.hpp"

namespace burrowcast {

InternalProxy::InternalProxy(Endpoint endpoint, std::chrono::milliseconds write_stall_limit)
    : endpoint_(std::move(endpoint)), write_stall_limit_(write_stall_limit), pending_(kPendingLimit) {
  try_connect();
}

InternalProxy& InternalProxy::global() {
  static InternalProxy* proxy = new InternalProxy(Endpoint{});  // never destroyed
  return *proxy;
}

void InternalProxy::try_connect() {
  connection_.try_get_or_init([this]() -> std::optional<OutgoingSender> {
    auto reader = Socket::connect(endpoint_);
    if (!reader) return std::nullopt;  // nobody listens yet; the next send tries again
    auto writer = reader.value().duplicate();
    if (!writer) platform::fatal("Failed to clone stream for writing");
    auto [frames, outgoing] = outgoing_channel(kOutgoingLimit);
    auto thread = platform::spawn_thread(kProxyThreadName, [reader = std::move(reader).value(), writer = std::move(writer).value(),
                                                            outgoing = std::move(outgoing), stall_limit = write_stall_limit_]() mutable {
      proxy_thread_loop(
          std::move(reader), std::move(writer), std::move(outgoing),
          [](std::string_view payload) { return answer_frame(ToolRegistry::global(), payload); }, stall_limit);
    });
    if (!thread) platform::fatal("failed to spawn thread \"" + std::string(kProxyThreadName) + "\": " + thread.error().message);
    thread.value().detach();
    return std::move(frames);
  });
}

void InternalProxy::send(Notification message) {
  pending_.push(std::move(message));
  try_connect();
  OutgoingSender* frames = connection_.get();
  if (!frames) return;  // still unconnected, or another thread is connecting: the message waits

  std::vector<Notification> batch;
  size_t dropped = 0;
  // A message queued by a sender that lost the try-lock just after the holder emptied the queue
  // would wait for the next send; the holder therefore takes the queue again while it is not empty.
  for (bool first = true;; first = false) {
    std::unique_lock lock(send_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      // On a retry, the thread holding the lock drains what is left.
      if (first) write_diagnostic_line("ip: Send contended");
      break;
    }
    dropped += pending_.take_all(batch);
    lock.unlock();
    if (pending_.empty()) break;
  }
  if (dropped > 0) {
    write_diagnostic_line("ip: Pending queue was full, dropped the " + std::to_string(dropped) + " oldest messages");
  }
  for (const Notification& message : batch) {
    switch (frames->send(write_notification(message))) {
      case OutgoingSender::Sent::Queued: break;
      case OutgoingSender::Sent::Full:
        write_diagnostic_line("ip: Failed to send buffered notification: The proxy's outgoing queue is full");
        break;
      case OutgoingSender::Sent::Disconnected:
        write_diagnostic_line("ip: Failed to send buffered notification: Failed to send data to proxy");
        break;
    }
  }
}

size_t InternalProxy::outgoing_queued() {
  OutgoingSender* frames = connection_.get();
  return frames ? frames->queued() : 0;
}

void internal_proxy_send(Notification message) { InternalProxy::global().send(std::move(message)); }

}  // namespace burrowcast
