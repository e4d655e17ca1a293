#pragma once
// The main port's passes and its frame loop, the last two steps of the start-up:
//
//   add_render_passes      the terrain pass, the three vehicle images, the road and vehicle passes,
//                          the UI quad: "now up to 1 passes" .. "now up to 4 passes"; then the reply
//   main_port_render_loop  forever: render a frame, then sleep until a changeable binding of any
//                          pass (dynamic buffer, frame texture, camera) has something new
//
// The camera is bound by three passes, so every wait registers in its change mark more than once and
// ends at once: the loop renders frame after frame, paced by the frame itself.

#include <cstdint>
#include <memory>

#include "brightmoor/start_up.hpp"
#include "ferrybell/continuation.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/engine.hpp"
#include "frescoline/frame_texture.hpp"
#include "frescoline/port.hpp"
#include "frescoline/static_texture.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "headline_render/render_pass.hpp"
#include "investigatable/investigatable.hpp"
#include "missing_key/operator.hpp"
#include "noise/layered_noise.hpp"
#include "passes/road_vehicle_pass.hpp"
#include "vandrel/investigatable.hpp"
#include "vandrel/vehicle.hpp"
#include "waitmesh/value.hpp"
#include "zided_uruv/world_vertex.hpp"

namespace brightmoor {

// The vehicle as the start-up makes it: the vehicle, the two buffers its pass binds and the writing
// side of the inspector channel, all of which its run loop takes over.
struct VehicleRecord {
  std::shared_ptr<vandrel::Vehicle> vehicle;
  frescoline::DynamicBuffer<passes::SelectedUniform> selected;           // "selected", 8 bytes
  frescoline::DynamicBuffer<zided_uruv::WorldVertex> geometry;           // "vehicle geometry", 48 bytes
  vandrel::InspectorValue inspector;
  passes::VehicleGrid grid;
  noise::LayeredNoise noise;
};

// Prints "inspector sender will be " and the inspector value's debug text, creates the vehicle,
// registers it with the operator as a selectable target, and creates its buffers "selected" and
// "vehicle geometry", both all zero (the run loop writes the quad on its first step).
futures::Async<VehicleRecord> create_vehicle(const frescoline::BoundDevice& device, const noise::LayeredNoise& noise,
                                             missing_key::Operator& op, vandrel::InspectorValue inspector);

// The UI layer: the overlay on the reporter's frames per second, GPU and CPU times (it prints
// "Creating overlay with port reporter"), the inspector on the inspector channel, the root over both,
// and the UI pass around it with its transparent frame texture "headline render pass" of the UI size
// (which prints "Headline view type"). The UI pass draws that texture; the UI render loop writes it.
futures::Async<headline_render::HeadlineRenderPass> create_ui_pass(const frescoline::Engine& engine,
                                                                   const frescoline::PortReporter& reporter,
                                                                   waitmesh::Observer<investigator::Selection> inspector,
                                                                   UiSize size);

// What add_render_passes hands back to the start-up.
struct SetUpReply {
  headline_render::HeadlineRenderPass ui_pass;
  VehicleRecord vehicle;
  noise::LayeredNoise noise;
  frescoline::Engine engine;
  UiSize ui_size;
  std::shared_ptr<const frescoline::StaticTexture> lights;  // the terrain's "terrain lights"
  float meters_per_block = 0.0f;
};

struct SetUpInputs {
  headline_render::HeadlineRenderPass ui_pass;
  VehicleRecord vehicle;
  noise::LayeredNoise noise;
  frescoline::Engine engine;
  UiSize ui_size;
};

// Adds the four passes to the engine's main port (held locked meanwhile), then sends the reply.
futures::Async<futures::Unit> add_render_passes(SetUpInputs inputs, ferrybell::Sender<SetUpReply> reply);

// Completes when any changeable binding of the port's passes has something new (at once when one
// already has, or when one is collected twice).
futures::Async<futures::Unit> wait_for_binding_change(const frescoline::Port& port);

// Locks the main port for good and renders, then waits, forever.
futures::Async<futures::Unit> main_port_render_loop(frescoline::Engine engine);

}  // namespace brightmoor
