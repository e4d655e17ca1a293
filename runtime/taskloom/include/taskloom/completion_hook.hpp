#pragma once
// CompletionHook: an optional object a task carries, called with the task's value when the task
// finishes, before the value is delivered to the observer.

#include <memory>
#include <utility>

#include "futures/any_value.hpp"

namespace taskloom {

template <class T>
class CompletionHook {
 public:
  virtual ~CompletionHook() = default;
  virtual void on_complete(const T& value) = 0;
};

// The hook of a typed task, carried by its type-erased form: it finds the typed value in the box.
template <class T>
class ErasingCompletionHook final : public CompletionHook<futures::AnyValue> {
 public:
  explicit ErasingCompletionHook(std::unique_ptr<CompletionHook<T>> typed) : typed_(std::move(typed)) {}
  void on_complete(const futures::AnyValue& value) override { typed_->on_complete(value.get<T>()); }

 private:
  std::unique_ptr<CompletionHook<T>> typed_;
};

}  // namespace taskloom
