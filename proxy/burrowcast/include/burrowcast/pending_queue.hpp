#pragma once
// Notifications waiting for the tool server connection, oldest first. The queue holds at most
// `limit` messages: a push onto a full queue drops the oldest one and counts it.

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "burrowcast/jrpc.hpp"

namespace burrowcast {

class PendingQueue {
 public:
  explicit PendingQueue(size_t limit) : limit_(limit) {}

  void push(Notification message);

  // Moves every queued message to the end of `batch`, oldest first. Answers how many were dropped
  // since the last take.
  size_t take_all(std::vector<Notification>& batch);

  bool empty() const;

 private:
  size_t limit_;
  mutable std::mutex mutex_;
  std::deque<Notification> messages_;
  size_t dropped_ = 0;
};

}  // namespace burrowcast
