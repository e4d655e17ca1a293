#pragma once
// GpuCell<T>: a shared handle to one lock-protected slot that holds a GPU object (the instance, the
// surface, the adapter, the device, the queue, buffers, textures, samplers). Every use of the object
// goes through the cell:
//
//   with_sync          runs a closure here, holding the lock
//   lock               lends the object until the guard goes
//   with_async_inline  awaits the closure's future inside the calling task, holding the lock throughout
//   with               runs a closure here in a child logging context; answers through a continuation
//   with_async         awaits the closure's future inside a GPU task, holding the lock throughout
//   new_on_thread      creates the object inside a GPU task and wraps it in a new cell
//
// The lock is not re-entrant. Cells used together are locked in one fixed order: surface before
// instance, adapter before surface, device before queue. An exception escaping while the lock is held
// poisons the cell: every later lock is a fatal stop. The object is released on the thread that
// drops the last handle, inside that thread's current logging context.
//
// Coroutines here and in the middleware await only named futures: g++ 12 can destroy a temporary of
// an awaited expression twice, and it does not keep structured bindings in the frame reliably.
//
// A lock held across an await is released on the thread that took it only because GPU tasks are
// thread-bound work; a sendable task must not keep a guard across an await.

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ferrybell/continuation.hpp"
#include "frescoline/gpu_tasks.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "ledgerline/context.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/poison_mutex.hpp"

namespace frescoline {

inline constexpr std::string_view kGpuCellWithLabel = "GpuCell::with";
inline constexpr std::string_view kGpuCellNewOnThreadLabel = "GpuCell::new_on_thread";

template <class T>
class GpuCell;

// The object of a cell, lent while the cell's lock is held.
template <class T>
class GpuCellGuard {
 public:
  GpuCellGuard(GpuCellGuard&&) noexcept = default;
  GpuCellGuard& operator=(GpuCellGuard&&) = delete;

  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

 private:
  friend class GpuCell<T>;
  GpuCellGuard(T* value, platform::PoisonMutex::Guard lock) : value_(value), lock_(std::move(lock)) {}

  T* value_;
  platform::PoisonMutex::Guard lock_;
};

template <class T>
class GpuCell {
 public:
  // A handle without a block: every operation on it is a fatal stop. Cells come from create.
  GpuCell() = default;

  static GpuCell create(T value) { return GpuCell(std::make_shared<Block>(std::move(value))); }

  GpuCellGuard<T> lock() const {
    Block& block = this->block();
    platform::PoisonMutex::Guard lock = block.mutex.lock("GpuCell lock poisoned");
    if (!block.value) platform::fatal("GpuCell holds no value");
    return GpuCellGuard<T>(&*block.value, std::move(lock));
  }

  template <class F>
  decltype(auto) with_sync(F&& closure) const {
    GpuCellGuard<T> guard = lock();
    return std::forward<F>(closure)(*guard);
  }

  // The closure returns a future; its output is the answer. The closure may borrow from the caller.
  template <class F>
  auto with_async_inline(F closure) const {
    using Output = futures::poll_output_t<std::invoke_result_t<F&, T&>>;
    return with_async_inline_body<F, Output>(*this, std::move(closure));
  }

  // Runs at once; the returned future is ready at its first poll.
  template <class F>
  auto with(F closure) const {
    using Output = ValueOf<std::invoke_result_t<F&, T&>>;
    auto [sender, answer] = ferrybell::continuation<Output>();
    run_gpu_closure([cell = *this, &closure, sender = std::move(sender)]() mutable {
      Output output = cell.with_sync([&](T& value) { return call_for_value(closure, value); });
      cell = GpuCell();
      std::move(sender).send(std::move(output));
    });
    return std::move(answer);
  }

  // The closure travels into a GPU task and owns what it captures.
  template <class F>
  auto with_async(F closure) const {
    using Output = futures::poll_output_t<std::invoke_result_t<F&, T&>>;
    return with_async_body<F, Output>(*this, std::move(closure));
  }

  // `creation` returns a future of T; it travels into a GPU task.
  template <class F>
  static futures::Async<GpuCell> new_on_thread(F creation) {
    auto continuation = ferrybell::continuation<GpuCell>();
    spawn_gpu_task(std::string(kGpuCellNewOnThreadLabel),
                   create_work(std::move(creation), std::move(continuation.first)));
    co_return co_await std::move(continuation.second);
  }

  // Identity: two handles are equal when they share one block.
  friend bool operator==(const GpuCell& a, const GpuCell& b) { return a.block_ == b.block_; }

  // Handles that share this cell's block, this one included.
  long use_count() const { return block_.use_count(); }

  void fmt(platform::DebugFormatter& f) const { f.write("GpuCell"); }

 private:
  struct Block {
    explicit Block(T initial) : value(std::move(initial)) {}
    // The object goes inside the releasing thread's current context (the library may log).
    ~Block() {
      if (!value) platform::fatal("GpuCell holds no value");
      ledgerline::Context releasing_in = ledgerline::current_context();
      value.reset();
    }

    std::optional<T> value;
    platform::PoisonMutex mutex;
  };

  template <class R>
  using ValueOf = std::conditional_t<std::is_void_v<R>, futures::Unit, R>;

  template <class F>
  static auto call_for_value(F& closure, T& value) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, T&>>) {
      closure(value);
      return futures::Unit{};
    } else {
      return closure(value);
    }
  }

  explicit GpuCell(std::shared_ptr<Block> block) : block_(std::move(block)) {}

  Block& block() const {
    if (!block_) platform::fatal("GpuCell handle without a cell");
    return *block_;
  }

  template <class F, class Output>
  static futures::Async<Output> with_async_inline_body(GpuCell cell, F closure) {
    GpuCellGuard<T> guard = cell.lock();
    auto running = closure(*guard);
    co_return co_await running;
  }

  template <class F, class Output>
  static futures::Async<Output> with_async_body(GpuCell cell, F closure) {
    auto continuation = ferrybell::continuation<Output>();
    spawn_gpu_task(std::string(kGpuCellWithLabel), with_work<F, Output>(std::move(cell), std::move(closure),
                                                                          std::move(continuation.first)));
    co_return co_await std::move(continuation.second);
  }

  template <class F, class Output>
  static futures::Async<futures::Unit> with_work(GpuCell cell, F closure, ferrybell::Sender<Output> sender) {
    std::optional<Output> output;
    {
      GpuCellGuard<T> guard = cell.lock();
      auto running = closure(*guard);
      output.emplace(co_await running);
    }
    cell = GpuCell();
    std::move(sender).send(std::move(*output));
    co_return futures::Unit{};
  }

  template <class F>
  static futures::Async<futures::Unit> create_work(F creation, ferrybell::Sender<GpuCell> sender) {
    auto creating = creation();
    GpuCell cell = create(co_await creating);
    std::move(sender).send(std::move(cell));
    co_return futures::Unit{};
  }

  std::shared_ptr<Block> block_;
};

}  // namespace frescoline
