#pragma once
// The adapter chosen for a view (UnboundDevice) and the device and queue opened on it (BoundDevice),
// with the middleware's only thread: the device-polling thread. The library finishes buffer mappings
// and runs the callbacks of submitted work only while that thread polls; every map request and every
// submit sends it a trigger, and each trigger gives one poll. Releasing the last BoundDevice handle
// stops and joins the thread before the device, queue and adapter are released.

#include <cstdint>
#include <memory>
#include <optional>

#include "frescoline/entry_point.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/view.hpp"
#include "futures/async.hpp"
#include "imp/device_poller.hpp"
#include "imp/poll_trigger.hpp"
#include "platform/debug_format.hpp"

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

  const DeviceCell& device() const { return record_->resources->device; }
  const QueueCell& queue() const { return record_->resources->queue; }
  const AdapterCell& adapter() const { return record_->resources->adapter; }
  const EntryPoint& entry_point() const { return record_->entry_point; }

  // A sending end of the polling thread's trigger channel.
  const imp::PollTrigger& poll_trigger() const { return record_->resources->poll_trigger; }
  // Polls the polling thread has finished so far.
  uint64_t polls_done() const { return record_->resources->poller->polls_done(); }

  void fmt(platform::DebugFormatter& f) const;

 private:
  struct Resources {
    Resources(DeviceCell device, QueueCell queue, AdapterCell adapter, imp::DevicePoller poller);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    // Stops and joins the polling thread first, then releases the device, the queue and the adapter.
    ~Resources();
    void fmt(platform::DebugFormatter& f) const;

    DeviceCell device;
    QueueCell queue;
    AdapterCell adapter;
    std::optional<imp::DevicePoller> poller;  // the thread, its shutdown flag and its trigger channel
    imp::PollTrigger poll_trigger;
  };
  struct Record {
    std::shared_ptr<Resources> resources;
    EntryPoint entry_point;
    void fmt(platform::DebugFormatter& f) const;
  };
  explicit BoundDevice(std::shared_ptr<const Record> record) : record_(std::move(record)) {}

  std::shared_ptr<const Record> record_;
};

}  // namespace frescoline
