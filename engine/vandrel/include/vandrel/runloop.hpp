#pragma once
// The task "vandrel runloop": once per frame it moves the vehicle, writes its two selection flags to
// the "selected" buffer when either changed since the last write (and then tells the inspector what
// is selected), and rewrites the "vehicle geometry" buffer's four vertices. It is paced by the
// buffers' hand-over to the frame, not by a timer, and never completes.
// The start-up spawns it as a task labelled kRunLoopTaskLabel (hint CPU, priority UserInitiated).

#include <memory>
#include <optional>
#include <vector>

#include "frescoline/dynamic_buffer.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "noise/layered_noise.hpp"
#include "vandrel/investigatable.hpp"
#include "vandrel/selected_uniform.hpp"
#include "vandrel/vehicle.hpp"
#include "zided_uruv/world_vertex.hpp"

namespace vandrel {

inline constexpr const char* kRunLoopTaskLabel = "vandrel runloop";
inline constexpr const char* kInspectedType = "hi from vandrel";

// The flags last written to the selection buffer (the buffer starts all zero) and whether a step's
// flags need writing.
class SelectionSync {
 public:
  // The uniform to write when (mousedown, selected) differ from the last written; it then counts as
  // written. None when nothing changed.
  std::optional<SelectedUniform> change(bool mousedown, bool selected);
  SelectedUniform last_written() const { return last_; }

 private:
  SelectedUniform last_{};
};

// What the inspector shows: the vehicle's one entry while it is selected, nothing otherwise.
std::vector<Investigatable> inspector_entries(bool selected);

futures::Async<futures::Unit> vandrel_runloop(std::shared_ptr<Vehicle> vehicle,
                                              frescoline::DynamicBuffer<zided_uruv::WorldVertex> geometry,
                                              frescoline::DynamicBuffer<SelectedUniform> selected,
                                              InspectorValue inspector, noise::LayeredNoise noise);

}  // namespace vandrel
