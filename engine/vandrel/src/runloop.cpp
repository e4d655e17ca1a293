/*
 * Drives the vehicle on each pass of an endless coroutine loop. Each pass advances the vehicle,
 * writes the selection flags and refreshes the inspector only when those flags change, then writes
 * the vehicle's four vertices into the geometry buffer. Each buffer write first co_awaits write
 * access.
 */
#include "vandrel/runloop.hpp"

#include <cstring>
#include <span>

namespace vandrel {
namespace {

template <class T>
std::span<const std::byte> bytes_of(const T& value) {
  // A one-element span over the object, so the write covers exactly sizeof(T) bytes.
  return std::as_bytes(std::span<const T, 1>(&value, 1));
}

}  // namespace

std::optional<SelectedUniform> SelectionSync::change(bool mousedown, bool selected) {
  const SelectedUniform now{mousedown ? 1u : 0u, selected ? 1u : 0u};
  // Returns nothing when both flags match the previous call, so unchanged passes skip the buffer
  // write and the inspector update.
  if (now == last_) return std::nullopt;
  last_ = now;
  return now;
}

std::vector<Investigatable> inspector_entries(bool selected) {
  if (!selected) return {};
  // When selected, gives one entry for object 0 of kInspectedType.
  return {Investigatable{{ObjectProperties{0, kInspectedType, {1.0f, 0.0f, 0.0f}}}}};
}

futures::Async<futures::Unit> vandrel_runloop(std::shared_ptr<Vehicle> vehicle,
                                              frescoline::DynamicBuffer<zided_uruv::WorldVertex> geometry,
                                              frescoline::DynamicBuffer<SelectedUniform> selected,
                                              InspectorValue inspector, noise::LayeredNoise noise) {
  SelectionSync sync;
  for (;;) {
    const VehicleStep step = vehicle->advance();
    if (const std::optional<SelectedUniform> flags = sync.change(step.mousedown, step.selected)) {
      {
        auto access = selected.access_write();
        auto guard = co_await access;
        guard.write(bytes_of(*flags), 0);
      }  // releasing marks the buffer for the next frame's upload
      inspector.set(inspector_entries(flags->vehicle_is_selected == 1));
    }
    const auto vertices = vehicle_vertices(noise, step.x, step.y);
    auto access = geometry.access_write();
    auto guard = co_await access;
    guard.write(std::as_bytes(std::span(vertices)), 0);
  }
}

}  // namespace vandrel
