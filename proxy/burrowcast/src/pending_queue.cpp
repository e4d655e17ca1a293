/*
 * A bounded, mutex-guarded queue of notifications that drops the oldest message when full and
 * counts each drop; take_all drains every message into a batch and returns the drop count,
 * resetting it to zero.
 */
#include "burrowcast/pending_queue.hpp"

#include <optional>

namespace burrowcast {

void PendingQueue::push(Notification message) {
  std::optional<Notification> oldest;  // released outside the lock
  std::lock_guard lock(mutex_);
  // A limit of zero keeps nothing, so each push only counts a drop.
  if (limit_ == 0) {
    ++dropped_;
    return;
  }
  if (messages_.size() == limit_) {
    oldest = std::move(messages_.front());
    messages_.pop_front();
    ++dropped_;
  }
  messages_.push_back(std::move(message));
}

size_t PendingQueue::take_all(std::vector<Notification>& batch) {
  std::lock_guard lock(mutex_);
  batch.reserve(batch.size() + messages_.size());
  for (Notification& message : messages_) batch.push_back(std::move(message));
  messages_.clear();
  return std::exchange(dropped_, 0);
}

bool PendingQueue::empty() const {
  std::lock_guard lock(mutex_);
  return messages_.empty();
}

}  // namespace burrowcast
