#pragma once
// The one-time preparation before the first frame: every view appends its own asynchronous step,
// the tree in depth-first pre-order, and the render loop runs the steps one at a time in that order.

#include <memory>
#include <utility>
#include <vector>

#include "futures/future.hpp"
#include "futures/unit.hpp"

namespace headline {

// The shared, mutex-guarded drawing context through which text views' steps store the font system.
class SharedFontSystem;

using PrepareStep = futures::BoxFuture<futures::Unit>;

class PrepareList {
 public:
  explicit PrepareList(std::shared_ptr<SharedFontSystem> fonts = nullptr) : fonts_(std::move(fonts)) {}

  void push(PrepareStep step) { steps_.push_back(std::move(step)); }

  const std::shared_ptr<SharedFontSystem>& fonts() const { return fonts_; }
  std::vector<PrepareStep>& steps() { return steps_; }
  size_t size() const { return steps_.size(); }

 private:
  std::vector<PrepareStep> steps_;
  std::shared_ptr<SharedFontSystem> fonts_;
};

// A step that completes on its first poll; polling it again is a fatal stop
// ("`async fn` resumed after completion").
PrepareStep ready_step();

// A step that awaits the given steps one after the other, in order (an overlay stack's step over its
// children's own steps).
PrepareStep steps_in_order(std::vector<PrepareStep> steps);

}  // namespace headline
