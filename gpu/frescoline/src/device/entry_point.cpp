#include "frescoline/entry_point.hpp"

#include "imp/device_setup.hpp"

namespace frescoline {
namespace {

// The instance waits with time limits (the polling thread needs them). The library is used on its
// Vulkan back end only, so there is no back-end set to adjust.
futures::Async<imp::Owned<imp::Instance>> create_instance() { co_return imp::create_instance(); }

}  // namespace

futures::Async<platform::Result<EntryPoint, EntryPointError>> EntryPoint::create() {
  auto creating = InstanceCell::new_on_thread([] { return create_instance(); });
  InstanceCell instance = co_await creating;
  co_return EntryPoint(std::make_shared<const Record>(Record{std::move(instance), false}));
}

void EntryPoint::Record::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "EntryPoint").field("instance", instance).field("is_webgpu", is_webgpu).finish();
}

void EntryPoint::fmt(platform::DebugFormatter& f) const { platform::DebugTuple(f, "EntryPoint").field(*record_).finish(); }

}  // namespace frescoline
