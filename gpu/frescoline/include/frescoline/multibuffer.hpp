#pragma once
// The double-buffered core of every CPU-writable GPU resource: a CPU side in heap memory that tasks
// write while they hold the resource tracker, a GPU side (a staging buffer plus the device buffer or
// texture) that passes draw from, and a debug label. A new one is PendingGpu and dirty, so the first
// frame that binds it uploads its initial contents.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frescoline/resource_tracker.hpp"
#include "futures/async.hpp"
#include "platform/debug_format.hpp"

namespace frescoline {

template <class CpuSide, class GpuSide>
class MultibufferGpuGuard;

template <class CpuSide, class GpuSide>
class Multibuffer {
 public:
  Multibuffer(CpuSide cpu, GpuSide gpu, std::string debug_label)
      : mappable_(std::make_shared<ResourceTrackerInternal<CpuSide>>(debug_label, std::move(cpu))),
        gpu_(std::move(gpu)),
        debug_label_(std::move(debug_label)) {}

  // Completes once nobody else holds the CPU side and no write is waiting for its upload.
  CpuWriteFuture<CpuSide> access_write() const {
    return ResourceTrackerInternal<CpuSide>::cpu_write(mappable_);
  }

  // A frame's hold on the resource: the tracker when the CPU side has news to upload.
  MultibufferGpuGuard<CpuSide, GpuSide> acquire_gpu_guard() const {
    return MultibufferGpuGuard<CpuSide, GpuSide>(GPUGuard<CpuSide>::try_acquire(mappable_), debug_label_, gpu_);
  }

  const std::shared_ptr<ResourceTrackerInternal<CpuSide>>& tracker() const { return mappable_; }
  const GpuSide& gpu() const { return gpu_; }
  const std::string& debug_label() const { return debug_label_; }

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugStruct(f, "Multibuffer")
        .field("mappable", *mappable_)
        .field("gpu", gpu_)
        .field("debug_label", debug_label_)
        .finish();
  }

 private:
  std::shared_ptr<ResourceTrackerInternal<CpuSide>> mappable_;
  GpuSide gpu_;
  std::string debug_label_;
};

// What a frame holds on a bound dynamic resource: the tracker-form guard when this frame won the
// tracker and must upload the CPU side, and a copy of the GPU side to bind either way.
template <class CpuSide, class GpuSide>
class MultibufferGpuGuard {
 public:
  MultibufferGpuGuard(std::optional<GPUGuard<CpuSide>> dirty_guard, std::string debug_label, GpuSide gpu)
      : dirty_guard_(std::move(dirty_guard)), debug_label_(std::move(debug_label)), gpu_(std::move(gpu)) {}

  bool must_upload() const { return dirty_guard_.has_value(); }
  // The CPU side to upload, while this guard holds the tracker.
  const CpuSide* cpu_side() const { return dirty_guard_ ? &dirty_guard_->value() : nullptr; }
  // Moves the tracker-form guard out (none when this frame has nothing to upload); whoever takes it
  // keeps the resource in GPU use until it drops it.
  std::optional<GPUGuard<CpuSide>> take_dirty_guard() {
    std::optional<GPUGuard<CpuSide>> taken = std::move(dirty_guard_);
    dirty_guard_.reset();
    return taken;
  }
  const GpuSide& gpu() const { return gpu_; }

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugStruct(f, "GPUGuard")
        .field("dirty_guard", dirty_guard_)
        .field("_debug_label", debug_label_)
        .field("gpu_buffer", gpu_)
        .finish();
  }

 private:
  std::optional<GPUGuard<CpuSide>> dirty_guard_;
  std::string debug_label_;
  GpuSide gpu_;
};

}  // namespace frescoline
