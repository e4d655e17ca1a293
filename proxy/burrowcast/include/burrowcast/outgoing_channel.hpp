#pragma once
// The channel from the send path to the proxy thread, holding at most a fixed number of messages.
// While the tool server takes no bytes the proxy thread waits in a write and receives nothing;
// the bound keeps the messages logged meanwhile from piling up without end: a send onto a full
// channel gives the message back as not sent.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "platform/channel.hpp"

namespace burrowcast {

// An outgoing message: its JSON text, without the frame header.
using OutgoingPayload = std::string;

class OutgoingSender;
class OutgoingReceiver;
struct OutgoingCount;  // shared by both ends

// A channel that holds at most `limit` messages.
std::pair<OutgoingSender, OutgoingReceiver> outgoing_channel(size_t limit);

class OutgoingSender {
 public:
  enum class Sent { Queued, Full, Disconnected };

  OutgoingSender() = default;
  Sent send(OutgoingPayload payload);
  // Messages sent and not yet received.
  size_t queued() const;

 private:
  friend std::pair<OutgoingSender, OutgoingReceiver> outgoing_channel(size_t limit);
  OutgoingSender(platform::Sender<OutgoingPayload> sender, std::shared_ptr<OutgoingCount> count)
      : sender_(std::move(sender)), count_(std::move(count)) {}
  platform::Sender<OutgoingPayload> sender_;
  std::shared_ptr<OutgoingCount> count_;
};

class OutgoingReceiver {
 public:
  OutgoingReceiver() = default;
  // Message, Empty or Disconnected; never waits.
  platform::Received<OutgoingPayload> try_recv();

 private:
  friend std::pair<OutgoingSender, OutgoingReceiver> outgoing_channel(size_t limit);
  OutgoingReceiver(platform::Receiver<OutgoingPayload> receiver, std::shared_ptr<OutgoingCount> count)
      : receiver_(std::move(receiver)), count_(std::move(count)) {}
  platform::Receiver<OutgoingPayload> receiver_;
  std::shared_ptr<OutgoingCount> count_;
};

}  // namespace burrowcast
