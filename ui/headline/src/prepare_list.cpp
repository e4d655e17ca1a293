/*
 * Builds preparation steps as futures: one that finishes on its first poll, and one that runs a
 * list of steps strictly one after another.
 */
#include "headline/prepare_list.hpp"

#include "platform/fatal.hpp"

namespace headline {

namespace {

class ReadyStep final : public futures::Future<futures::Unit> {
 public:
  futures::Poll<futures::Unit> poll(const futures::Waker&) override {
    if (done_) platform::fatal("`async fn` resumed after completion");
    done_ = true;
    return futures::Unit{};
  }

 private:
  bool done_ = false;
};

class StepsInOrder final : public futures::Future<futures::Unit> {
 public:
  explicit StepsInOrder(std::vector<PrepareStep> steps) : steps_(std::move(steps)) {}

  futures::Poll<futures::Unit> poll(const futures::Waker& waker) override {
    if (done_) platform::fatal("`async fn` resumed after completion");
    while (next_ < steps_.size()) {
      // A pending step is polled again on the next call, resuming at next_; a finished one is
      // destroyed at once, and every step gets the caller's waker.
      if (steps_[next_]->poll(waker).is_pending()) return futures::pending;
      steps_[next_].reset();
      ++next_;
    }
    done_ = true;
    return futures::Unit{};
  }

 private:
  std::vector<PrepareStep> steps_;
  size_t next_ = 0;
  bool done_ = false;
};

}  // namespace

PrepareStep ready_step() { return std::make_unique<ReadyStep>(); }

PrepareStep steps_in_order(std::vector<PrepareStep> steps) { return std::make_unique<StepsInOrder>(std::move(steps)); }

}  // namespace headline
