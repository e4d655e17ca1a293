#pragma once
// The double-buffered core of every CPU-writable GPU resource: a CPU side in heap memory that tasks
// write while they hold the resource tracker, a GPU side (a staging buffer plus the device buffer or
// texture) that passes draw from, and a debug label. A new one is PendingGpu and dirty, so the first
// frame that binds it uploads its initial contents.

#include <memory>
#include <string>
#include <utility>

#include "frescoline/resource_tracker.hpp"
#include "futures/async.hpp"
#include "platform/debug_format.hpp"

namespace frescoline {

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

}  // namespace frescoline
