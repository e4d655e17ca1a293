#pragma once
// The sending end of the device-polling thread's trigger channel. One trigger asks for one poll;
// triggers sent while a poll runs wait their turn (they are not merged).

#include "platform/channel.hpp"

namespace frescoline::imp {

struct PollRequest {};

class PollTrigger {
 public:
  explicit PollTrigger(platform::Sender<PollRequest> sender) : sender_(std::move(sender)) {}

  // A trigger for a thread that has already ended is dropped: nothing waits for it any more.
  void trigger() const { sender_.send(PollRequest{}); }

 private:
  mutable platform::Sender<PollRequest> sender_;
};

}  // namespace frescoline::imp
