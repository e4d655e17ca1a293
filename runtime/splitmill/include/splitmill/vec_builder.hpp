#pragma once
// VecBuilder: fills a vector of n elements in parallel. The range 0..n is cut into slices (see
// slice_plan.hpp); each slice is a task "VecBuilder task {i}" on the current executor that computes
// its elements with its own copy of the element function. The builder is a future: awaiting it
// gives the finished vector once every slice has run.
//
//   auto texels = co_await splitmill::build_vec<Texel>(width * height, SliceStrategy::PerCore, 16,
//                                                      Priority::Unknown, [=](size_t i) { return shade(i); });
//
// The slices hold the output weakly, the builder holds it strongly. Dropping the builder before it
// completes drops its observers first (cancelling slices that have not started) and then the
// output; a slice that finds the output gone completes without computing anything.

#include <atomic>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "futures/atomic_waker.hpp"
#include "futures/poll.hpp"
#include "futures/unit.hpp"
#include "platform/fatal.hpp"
#include "splitmill/slice_plan.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/hint.hpp"
#include "taskloom/priority.hpp"
#include "taskloom/task.hpp"

namespace splitmill {

inline constexpr const char* kPollingAfterCompletion = "Polling after completion";

namespace detail {

// Counts the slices still running; the last one to finish wakes the collector.
struct CompletionCounter {
  explicit CompletionCounter(size_t slices) : remaining(slices) {}
  void slice_finished() {
    if (remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) waker.wake();
  }
  std::atomic<size_t> remaining;
  futures::AtomicWaker waker;
};

}  // namespace detail

// Slices write disjoint elements from several threads at once, which std::vector<bool> cannot do.
template <class T>
concept SliceElement = std::default_initializable<T> && std::movable<T> && !std::same_as<T, bool>;

template <SliceElement T>
class SliceTask {
 public:
  using ElementFunction = std::function<T(size_t)>;

  SliceTask(ElementFunction element, std::weak_ptr<std::vector<T>> output,
            std::shared_ptr<detail::CompletionCounter> counter, SliceRange range)
      : element_(std::move(element)), output_(std::move(output)), counter_(std::move(counter)), range_(range) {}

  // Computes the whole slice in one poll.
  futures::Poll<futures::Unit> poll(const futures::Waker&) {
    if (finished_) platform::fatal(kPollingAfterCompletion);
    finished_ = true;
    if (std::shared_ptr<std::vector<T>> output = output_.lock()) {
      std::vector<T>& values = *output;
      for (size_t i = range_.start; i < range_.end; ++i) values[i] = element_(i);
    }
    // The output is let go before the count drops, so the collector finds itself its only owner.
    counter_->slice_finished();
    return futures::Unit{};
  }

  SliceRange range() const { return range_; }

 private:
  ElementFunction element_;
  std::weak_ptr<std::vector<T>> output_;
  std::shared_ptr<detail::CompletionCounter> counter_;
  SliceRange range_;
  bool finished_ = false;
};

template <SliceElement T>
class VecBuilder {
 public:
  using ElementFunction = std::function<T(size_t)>;

  // The builder with its slice tasks, not yet running.
  static VecBuilder build_slice_tasks(size_t n, SliceStrategy strategy, size_t k, const ElementFunction& element) {
    return build_slice_tasks(n, strategy, k, processor_count_at_least_one(), element);
  }
  // The same with the processor count given (PerCore uses it).
  static VecBuilder build_slice_tasks(size_t n, SliceStrategy strategy, size_t k, size_t processors,
                                      const ElementFunction& element) {
    VecBuilder builder;
    builder.output_ = std::make_shared<std::vector<T>>(n);
    const size_t slices = slice_count(n, strategy, k, processors);
    builder.counter_ = std::make_shared<detail::CompletionCounter>(slices);
    builder.slices_.reserve(slices);
    for (size_t i = 0; i < slices; ++i) {
      builder.slices_.emplace_back(element, builder.output_, builder.counter_, slice_range(n, slices, i));
    }
    return builder;
  }

  VecBuilder(VecBuilder&&) noexcept = default;
  VecBuilder& operator=(VecBuilder&&) noexcept = default;

  // Spawns every slice on the current executor as "VecBuilder task {i}"; the builder keeps the
  // observers until it completes.
  void spawn(taskloom::Hint hint, taskloom::Priority priority) {
    std::unique_ptr<taskloom::TaskloomExecutor> executor = taskloom::current_executor();
    observers_.reserve(slices_.size());
    for (size_t i = 0; i < slices_.size(); ++i) {
      auto task = taskloom::make_task("VecBuilder task " + std::to_string(i), hint, priority, nullptr,
                                      std::move(slices_[i]));
      observers_.push_back(executor->spawn(std::move(task).into_type_erased()));
    }
    slices_.clear();
  }

  // The slices not yet spawned.
  const std::vector<SliceTask<T>>& slice_tasks() const { return slices_; }

  // Completes with the vector once every slice has finished.
  futures::Poll<std::vector<T>> poll(const futures::Waker& waker) {
    if (!counter_) platform::fatal("VecBuilder polled after it was moved from");
    counter_->waker.register_waker(waker);
    if (counter_->remaining.load(std::memory_order_acquire) != 0) return futures::pending;
    if (!output_) platform::fatal(kPollingAfterCompletion);
    if (output_.use_count() != 1) platform::fatal("Too many references");
    std::vector<T> values = std::move(*output_);
    output_.reset();
    for (auto& observer : observers_) observer.detach();  // every slice has finished
    observers_.clear();
    return values;
  }

 private:
  VecBuilder() = default;

  std::shared_ptr<detail::CompletionCounter> counter_;
  // Declared before the observers, so that a builder dropped early releases its observers first.
  std::shared_ptr<std::vector<T>> output_;
  std::vector<SliceTask<T>> slices_;
  std::vector<taskloom::ErasedObserver> observers_;
};

// Builds and spawns in one call: CPU-hinted slices with the given priority.
template <SliceElement T>
VecBuilder<T> build_vec(size_t n, SliceStrategy strategy, size_t k, taskloom::Priority priority,
                        const typename VecBuilder<T>::ElementFunction& element) {
  VecBuilder<T> builder = VecBuilder<T>::build_slice_tasks(n, strategy, k, element);
  builder.spawn(taskloom::Hint::CPU, priority);
  return builder;
}

}  // namespace splitmill
