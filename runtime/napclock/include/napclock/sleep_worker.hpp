#pragma once
// The sleep service's worker, exposed so that a test can run one on a channel of its own.

#include <optional>
#include <utility>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "platform/channel.hpp"
#include "platform/instant.hpp"

namespace napclock {

// One sleeper's wake-up. Dropping it always resumes the sleeper, so a request leaves the service only
// by waking its task.
class SleepRequest {
 public:
  SleepRequest(ferrybell::Sender<futures::Unit> sender, platform::Instant deadline)
      : sender_(std::move(sender)), deadline_(deadline) {}
  // A moved-from request holds no sender and resumes nobody.
  SleepRequest(SleepRequest&& other) noexcept
      : sender_(std::exchange(other.sender_, std::nullopt)), deadline_(other.deadline_) {}
  SleepRequest& operator=(SleepRequest&& other) noexcept {
    if (this != &other) {
      resume();
      sender_ = std::exchange(other.sender_, std::nullopt);
      deadline_ = other.deadline_;
    }
    return *this;
  }
  ~SleepRequest() { resume(); }

  platform::Instant deadline() const { return deadline_; }

 private:
  void resume() {
    if (sender_) std::move(*std::exchange(sender_, std::nullopt)).send();
  }
  std::optional<ferrybell::Sender<futures::Unit>> sender_;
  platform::Instant deadline_;
};

// Serves requests until every sender of the channel is gone, then resumes whoever still sleeps.
void sleep_worker_loop(platform::Receiver<SleepRequest> requests);

}  // namespace napclock
