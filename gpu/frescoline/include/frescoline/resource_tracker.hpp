#pragma once
// The resource tracker: who may touch the CPU side of a CPU-writable GPU resource at a given moment,
// without ever making a thread wait. One CPU writer holds it (CpuWrite), or the port's frame task while
// it copies the CPU side to the GPU side (GpuUse). After a write is released (PendingGpu) the next
// writer waits until a frame has copied that write, which paces writers to frames.
//
// The state is one atomic byte; the only lock guards the queue of waiting writers, and no writer is
// resumed while it is held. A new tracker is PendingGpu and its DirtySender dirty, so the first frame
// that binds the resource copies its initial contents.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "frescoline/dirty.hpp"
#include "futures/async.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/poison_mutex.hpp"

namespace frescoline {

enum class TrackerState : uint8_t { Idle = 0, CpuUse = 1, CpuWrite = 2, GpuUse = 3, PendingGpu = 4 };

template <class T>
class CPUWriteGuard;
template <class T>
class GPUGuard;
template <class T>
class CpuWriteFuture;

template <class T>
class ResourceTrackerInternal {
 public:
  ResourceTrackerInternal(std::string debug_label, T value)
      : debug_label_(std::move(debug_label)),
        dirty_(std::make_shared<DirtySender>(debug_label_, true)),
        value_(std::move(value)) {}

  // Waits (as a task, never blocking a thread) until the resource is Idle, then holds it for writing.
  static CpuWriteFuture<T> cpu_write(std::shared_ptr<ResourceTrackerInternal> self) {
    return CpuWriteFuture<T>(std::move(self));
  }

  // Ends a CPU use. Never blocks; any thread.
  void async_unuse_cpu() {
    auto state = state_.load();
    for (;;) {
      if (state == static_cast<uint8_t>(TrackerState::CpuUse)) {
        if (state_.compare_exchange_strong(state, static_cast<uint8_t>(TrackerState::Idle))) {
          wake_pending_cpu_write();
          return;
        }
      } else if (state == static_cast<uint8_t>(TrackerState::CpuWrite)) {
        if (state_.compare_exchange_strong(state, static_cast<uint8_t>(TrackerState::PendingGpu))) {
          dirty_->set_dirty(true);
          resume_all(take_pending());
          return;
        }
      } else {
        platform::fatal("async_unuse_cpu called from invalid state: " + std::to_string(state));
      }
    }
  }

  // Takes a PendingGpu resource into GpuUse: true means the frame copies it.
  bool try_use_gpu() {
    auto pending = static_cast<uint8_t>(TrackerState::PendingGpu);
    if (!state_.compare_exchange_strong(pending, static_cast<uint8_t>(TrackerState::GpuUse))) return false;
    dirty_->set_dirty(false);
    return true;
  }

  // Ends the frame's use; the resource is Idle again and waiting writers retry.
  void unuse_gpu() {
    auto old = state_.exchange(static_cast<uint8_t>(TrackerState::Idle));
    if (old == static_cast<uint8_t>(TrackerState::Idle)) {
      platform::fatal_assert_ne(std::to_string(old), std::to_string(old), "Resource was not in use");
    }
    wake_pending_cpu_write();
  }

  // Clears the dirty mark and resumes every queued writer.
  void wake_pending_cpu_write() {
    dirty_->set_dirty(false);
    resume_all(take_pending());
  }

  TrackerState state() const { return static_cast<TrackerState>(state_.load()); }
  const std::shared_ptr<DirtySender>& dirty() const { return dirty_; }
  const std::string& debug_label() const { return debug_label_; }

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugStruct(f, "ResourceTrackerInternal")
        .field("state", static_cast<unsigned>(state_.load()))
        .field("debug_label", debug_label_)
        .finish();
  }

 private:
  friend class CPUWriteGuard<T>;
  friend class GPUGuard<T>;
  friend class CpuWriteFuture<T>;

  std::vector<ferrybell::Sender<futures::Unit>> take_pending() {
    std::vector<ferrybell::Sender<futures::Unit>> taken;
    auto locked = pending_mutex_.lock("Failed to lock pending_cpu_write");
    taken.swap(pending_cpu_write_);
    return taken;
  }
  // After unlocking: a resumed writer may run at once on this thread and lock again.
  static void resume_all(std::vector<ferrybell::Sender<futures::Unit>> senders) {
    for (auto& sender : senders) std::move(sender).send();
  }

  std::string debug_label_;
  std::shared_ptr<DirtySender> dirty_;
  T value_;  // touched only by the holder of a CPUWriteGuard or a tracker-holding GPUGuard
  platform::PoisonMutex pending_mutex_;
  std::vector<ferrybell::Sender<futures::Unit>> pending_cpu_write_;
  std::atomic<uint8_t> state_{static_cast<uint8_t>(TrackerState::PendingGpu)};
};

// The future of ResourceTrackerInternal::cpu_write. A writer that finds the resource Idle takes it
// in its first poll without allocating; one that does not is queued with a continuation, under the
// lock every release takes before it drains the queue (so no wake-up is lost), and tries again when
// resumed.
template <class T>
class CpuWriteFuture {
 public:
  explicit CpuWriteFuture(std::shared_ptr<ResourceTrackerInternal<T>> tracker) : tracker_(std::move(tracker)) {}

  futures::Poll<CPUWriteGuard<T>> poll(const futures::Waker& waker) {
    if (!tracker_) platform::fatal("CpuWriteFuture polled after completion");
    for (;;) {
      if (turn_) {
        if (turn_->poll(waker).is_pending()) return futures::pending;
        turn_.reset();
      }
      auto locked = tracker_->pending_mutex_.lock("pending_cpu_write lock poisoned");
      auto idle = static_cast<uint8_t>(TrackerState::Idle);
      if (tracker_->state_.compare_exchange_strong(idle, static_cast<uint8_t>(TrackerState::CpuWrite))) {
        tracker_->dirty_->set_dirty(false);
        locked.unlock();
        return CPUWriteGuard<T>(std::move(tracker_));
      }
      auto queued = ferrybell::continuation();
      tracker_->pending_cpu_write_.push_back(std::move(queued.first));
      turn_.emplace(std::move(queued.second));
    }
  }

 private:
  std::shared_ptr<ResourceTrackerInternal<T>> tracker_;
  std::optional<ferrybell::ContinuationFuture<futures::Unit>> turn_;
};

// Proof of CPU-write access; dropping it releases the CPU use.
template <class T>
class CPUWriteGuard {
 public:
  explicit CPUWriteGuard(std::shared_ptr<ResourceTrackerInternal<T>> tracker) : tracker_(std::move(tracker)) {}
  CPUWriteGuard(CPUWriteGuard&&) noexcept = default;
  CPUWriteGuard& operator=(CPUWriteGuard&&) = delete;
  ~CPUWriteGuard() {
    if (tracker_) tracker_->async_unuse_cpu();
  }
  T& value() { return tracker_->value_; }

  // The resource's own write operations: bytes of a buffer, a region of a frame texture.
  template <class... Args>
  void write(Args&&... args) {
    value().write(std::forward<Args>(args)...);
  }
  template <class... Args>
  void write_region(Args&&... args) {
    value().write_region(std::forward<Args>(args)...);
  }

 private:
  std::shared_ptr<ResourceTrackerInternal<T>> tracker_;
};

// What a frame holds on a bound resource: the tracker while the frame copies it, or nothing when the
// resource had nothing new (or a writer held it).
template <class T>
class GPUGuard {
 public:
  static GPUGuard acquire(const std::shared_ptr<ResourceTrackerInternal<T>>& tracker) {
    return GPUGuard(tracker->try_use_gpu() ? tracker : nullptr);
  }
  // A guard only when this frame won the tracker and must copy the CPU side.
  static std::optional<GPUGuard> try_acquire(const std::shared_ptr<ResourceTrackerInternal<T>>& tracker) {
    if (!tracker->try_use_gpu()) return std::nullopt;
    return GPUGuard(tracker);
  }
  GPUGuard(GPUGuard&&) noexcept = default;
  GPUGuard& operator=(GPUGuard&&) = delete;
  ~GPUGuard() {
    if (tracker_) tracker_->unuse_gpu();
  }

  bool holds_tracker() const { return tracker_ != nullptr; }
  // The CPU side to copy from; only while the guard holds the tracker.
  const T& value() const { return tracker_->value_; }

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugStruct s(f, "GPUGuard");
    if (tracker_) s.field("tracker", ResourceTrackerView{tracker_.get()});
    else s.field("tracker", std::optional<int>());
    s.finish();
  }

 private:
  struct ResourceTrackerView {
    const ResourceTrackerInternal<T>* internal;
    void fmt(platform::DebugFormatter& f) const {
      platform::DebugStruct(f, "ResourceTracker").field("internal", *internal).finish();
    }
  };
  explicit GPUGuard(std::shared_ptr<ResourceTrackerInternal<T>> tracker) : tracker_(std::move(tracker)) {}
  std::shared_ptr<ResourceTrackerInternal<T>> tracker_;
};

}  // namespace frescoline
