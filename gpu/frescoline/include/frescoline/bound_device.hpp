#pragma once
// The adapter chosen for a view (UnboundDevice) and the device and queue opened on it (BoundDevice),
// with the middleware's only thread: the device-polling thread. The library finishes buffer mappings
// and runs the callbacks of submitted work only while that thread polls; every map request and every
// submit sends it a trigger, and each trigger gives one poll. Releasing the last BoundDevice handle
// stops and joins the thread before the device, queue and adapter are released.

#include <cstdint>
#include <memory>

#include "frescoline/entry_point.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/view.hpp"
#include "futures/async.hpp"
#include "platform/debug_format.hpp"

namespace frescoline::imp {
class PollTrigger;
}

namespace frescoline {

inline constexpr const char* kCreateDeviceTaskLabel = "create device";
inline constexpr const char* kBoundDeviceLabel = "Bound Device";

class UnboundDevice {
 public:
  // Asks for an adapter compatible with the view's GPU surface (with a surface: inside a GPU task
  // holding the surface's and then the instance's cell), or for any adapter without one (in the
  // calling task). A view without a GPU side, or no adapter, is a fatal stop.
  static futures::Async<UnboundDevice> pick(const View& view, EntryPoint entry_point);

  const AdapterCell& adapter() const { return adapter_; }

 private:
  explicit UnboundDevice(AdapterCell adapter) : adapter_(std::move(adapter)) {}
  AdapterCell adapter_;
};

class BoundDevice {
 public:
  // Opens the device in the GPU task "create device" and starts the polling thread. A refused device
  // is a fatal stop ("failed to create device").
  static futures::Async<BoundDevice> bind(UnboundDevice unbound, EntryPoint entry_point);

  const DeviceCell& device() const;
  const QueueCell& queue() const;
  const AdapterCell& adapter() const;
  const EntryPoint& entry_point() const { return record_->entry_point; }

  // A sending end of the polling thread's trigger channel (for the middleware's own calls).
  const imp::PollTrigger& poll_trigger() const;
  // Polls the polling thread has finished so far.
  uint64_t polls_done() const;

  void fmt(platform::DebugFormatter& f) const;

 private:
  // The device, queue and adapter cells and the polling thread (defined where the device is bound).
  struct Resources;
  struct Record {
    std::shared_ptr<Resources> resources;
    EntryPoint entry_point;
    void fmt(platform::DebugFormatter& f) const;
  };
  explicit BoundDevice(std::shared_ptr<const Record> record) : record_(std::move(record)) {}

  std::shared_ptr<const Record> record_;
};

}  // namespace frescoline
