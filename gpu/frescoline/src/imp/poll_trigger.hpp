#pragma once
// The sending end of the device-polling thread's trigger channel. One trigger asks for one poll;
// triggers sent while a poll runs wait their turn (they are not merged).

#include <optional>
#include <utility>

#include "ferrybell/continuation.hpp"
#include "futures/unit.hpp"
#include "platform/channel.hpp"

namespace frescoline::imp {

// A request for one poll. One that carries an answer sends it when the request goes: after the poll
// it asked for, or unserved, when the polling thread ends first (nothing more runs on the GPU's
// behalf then either) or has already ended.
class PollRequest {
 public:
  PollRequest() = default;
  explicit PollRequest(ferrybell::Sender<futures::Unit> answer) : answer_(std::move(answer)) {}
  PollRequest(PollRequest&& other) noexcept : answer_(std::exchange(other.answer_, std::nullopt)) {}
  PollRequest& operator=(PollRequest&& other) noexcept {
    if (this != &other) {
      answer();
      answer_ = std::exchange(other.answer_, std::nullopt);
    }
    return *this;
  }
  PollRequest(const PollRequest&) = delete;
  PollRequest& operator=(const PollRequest&) = delete;
  ~PollRequest() { answer(); }

 private:
  void answer() {
    if (answer_) std::move(*std::exchange(answer_, std::nullopt)).send();
  }

  std::optional<ferrybell::Sender<futures::Unit>> answer_;
};

class PollTrigger {
 public:
  explicit PollTrigger(platform::Sender<PollRequest> sender) : sender_(std::move(sender)) {}

  // A trigger for a thread that has already ended is dropped: nothing waits for it any more.
  void trigger() const { sender_.send(PollRequest{}); }

  // One trigger more, whose poll answers the returned future when it has finished: by then the GPU
  // has done the work submitted before this call and the callbacks that were due have run.
  ferrybell::ContinuationFuture<futures::Unit> trigger_and_wait() const {
    auto [answer, answered] = ferrybell::continuation<futures::Unit>();
    sender_.send(PollRequest(std::move(answer)));
    return std::move(answered);
  }

 private:
  mutable platform::Sender<PollRequest> sender_;
};

}  // namespace frescoline::imp
