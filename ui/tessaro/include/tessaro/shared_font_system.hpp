#pragma once
// The drawing state behind a mutex while the view tree is prepared: the font-loading steps store
// the text state in it, and the render loop takes the state back out when preparation is over.
// The UI core only declares it; the text engine, whose steps fill it, completes it here.
//
//   auto shared = std::make_shared<headline::SharedFontSystem>(root_context);
//   headline::PrepareList list(shared);
//   root.prepare(list);  ... run the steps ...
//   headline::DrawContext context = headline::SharedFontSystem::into_context(std::move(shared));

#include <memory>
#include <utility>

#include "headline/draw_context.hpp"
#include "platform/poison_mutex.hpp"

namespace headline {

class SharedFontSystem {
 public:
  explicit SharedFontSystem(DrawContext context) : context_(std::move(context)) {}

  // The state under the lock; fatal when a holder failed while holding it.
  class Locked {
   public:
    DrawContext& context() { return owner_.context_; }

   private:
    friend class SharedFontSystem;
    explicit Locked(SharedFontSystem& owner) : owner_(owner), guard_(owner.mutex_.lock(kPoisoned)) {}
    SharedFontSystem& owner_;
    platform::PoisonMutex::Guard guard_;
  };
  Locked lock() { return Locked(*this); }

  // Takes the state out of the last handle: fatal when another handle remains or the mutex is
  // poisoned.
  static DrawContext into_context(std::shared_ptr<SharedFontSystem> handle);

  static constexpr const char* kPoisoned = "called `Result::unwrap()` on an `Err` value: PoisonError { .. }";

 private:
  platform::PoisonMutex mutex_;
  DrawContext context_;
};

}  // namespace headline
