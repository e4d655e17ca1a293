/*
 * Builds an engine in a fixed order: an entry point, the view's surface, the view's size, a device
 * picked for the view and then bound, and finally the main port. The port lives in a record shared
 * by copies of the engine, behind a poisoning mutex, and main_port_mut hands it out through a
 * guard that keeps that lock held.
 */
#include "frescoline/engine.hpp"

#include <utility>

#include "platform/fatal.hpp"

namespace frescoline {
namespace {
constexpr const char* kMainPortPoisoned = "the engine's main port lock is poisoned";
}  // namespace

futures::Async<platform::Result<Engine, MiddlewareError>> Engine::create(View view,
                                                                         std::array<float, 3> camera_position) {
  auto creating = EntryPoint::create();
  EntryPoint entry_point = (co_await creating).value();
  auto providing = view.provide_entry_point(entry_point);
  platform::Result<futures::Unit, Error> provided = co_await providing;
  // Only the view step can end creation early with an error, and that error is wrapped as the View
  // variant.
  if (!provided) co_return platform::Err(MiddlewareError::view(std::move(provided).error()));
  auto measuring = view.size();
  ViewSize view_size = co_await measuring;
  auto picking = UnboundDevice::pick(view, entry_point);
  UnboundDevice unbound = co_await picking;
  auto binding = BoundDevice::bind(std::move(unbound), entry_point);
  BoundDevice bound_device = co_await binding;

  // The record is built from bound_device before the device is moved into the port, so this line
  // must stay above Port::create.
  Engine engine(std::make_shared<Record>(bound_device, entry_point));
  auto making_port = Port::create(std::move(bound_device), std::move(view), view_size, camera_position);
  Port port = co_await making_port;
  {
    platform::PoisonMutex::Guard lock = engine.record_->main_port_mutex.lock(kMainPortPoisoned);
    engine.record_->main_port.emplace(std::move(port));
  }
  co_return engine;
}

Engine::MainPortGuard Engine::main_port_mut() const {
  return MainPortGuard(record_->main_port_mutex.lock(kMainPortPoisoned), &record_->main_port);
}

Port& Engine::MainPortGuard::operator*() const {
  if (!*port_) platform::fatal("the engine has no main port");
  return **port_;
}

}  // namespace frescoline
