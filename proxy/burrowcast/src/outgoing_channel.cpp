#include "burrowcast/outgoing_channel.hpp"

namespace burrowcast {

// Counted up before a message enters the channel and down after it leaves, so it is never below
// the number of messages inside.
struct OutgoingCount {
  explicit OutgoingCount(size_t limit) : limit(limit) {}
  const size_t limit;
  std::atomic<size_t> queued{0};
};

OutgoingSender::Sent OutgoingSender::send(OutgoingPayload payload) {
  if (count_->queued.fetch_add(1, std::memory_order_relaxed) >= count_->limit) {
    count_->queued.fetch_sub(1, std::memory_order_relaxed);
    return Sent::Full;
  }
  if (!sender_.send(std::move(payload))) {
    count_->queued.fetch_sub(1, std::memory_order_relaxed);
    return Sent::Disconnected;
  }
  return Sent::Queued;
}

size_t OutgoingSender::queued() const { return count_->queued.load(std::memory_order_relaxed); }

platform::Received<OutgoingPayload> OutgoingReceiver::try_recv() {
  platform::Received<OutgoingPayload> received = receiver_.try_recv();
  if (received.has_message()) count_->queued.fetch_sub(1, std::memory_order_relaxed);
  return received;
}

std::pair<OutgoingSender, OutgoingReceiver> outgoing_channel(size_t limit) {
  auto count = std::make_shared<OutgoingCount>(limit);
  auto [sender, receiver] = platform::channel<OutgoingPayload>();
  return {OutgoingSender(std::move(sender), count), OutgoingReceiver(std::move(receiver), count)};
}

}  // namespace burrowcast
