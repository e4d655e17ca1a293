#pragma once
// The engine: the entry point, the bound device and the main port, made in one fixed order from a
// view. Copies of the handle share one engine.

#include <array>
#include <memory>
#include <optional>

#include "frescoline/bound_device.hpp"
#include "frescoline/entry_point.hpp"
#include "frescoline/middleware_error.hpp"
#include "frescoline/port.hpp"
#include "frescoline/view.hpp"
#include "futures/async.hpp"
#include "platform/poison_mutex.hpp"
#include "platform/result.hpp"

namespace frescoline {

class Engine {
 public:
  // The held lock of the main port. Not re-entrant: do not ask for it again while holding it.
  class MainPortGuard {
   public:
    Port& operator*() const;
    Port* operator->() const { return &**this; }

   private:
    friend class Engine;
    MainPortGuard(platform::PoisonMutex::Guard lock, std::optional<Port>* port) : lock_(std::move(lock)), port_(port) {}
    platform::PoisonMutex::Guard lock_;
    std::optional<Port>* port_;
  };

  // In order: the entry point, the view's GPU side, the view's size, the adapter, the device with its
  // polling thread, the main port. A GPU surface the library refuses is the error (nothing after it
  // is made); every other failure is a fatal stop.
  static futures::Async<platform::Result<Engine, MiddlewareError>> create(View view,
                                                                          std::array<float, 3> camera_position);

  MainPortGuard main_port_mut() const;
  const BoundDevice& bound_device() const { return record_->bound_device; }
  const EntryPoint& entry_point() const { return record_->entry_point; }

 private:
  struct Record {
    Record(BoundDevice bound_device, EntryPoint entry_point)
        : bound_device(std::move(bound_device)), entry_point(std::move(entry_point)) {}
    BoundDevice bound_device;
    EntryPoint entry_point;
    // Goes first: the port holds the GPU surface, which is released before the device.
    platform::PoisonMutex main_port_mutex;
    std::optional<Port> main_port;
  };
  explicit Engine(std::shared_ptr<Record> record) : record_(std::move(record)) {}

  std::shared_ptr<Record> record_;
};

}  // namespace frescoline
