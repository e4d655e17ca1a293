/*
 * Builds the vehicle's record and the UI pass, adds the terrain, road-and-vehicle and UI passes to
 * the main port in that order, then drives the port's frame loop. add_render_passes takes the
 * parts in SetUpInputs and hands them all back through the reply sender, together with the
 * terrain's lights texture and scale. The road-and-vehicle pass depends on both of those, which is
 * why it comes after the terrain pass. The render loop alternates one frame with one wait on the
 * port's change senders.
 */
#include "brightmoor/render_passes.hpp"

#include <utility>

#include "frescoline/dirty.hpp"
#include "passes/terrain_pass.hpp"
#include "passes/ui_pass.hpp"
#include "platform/debug_format.hpp"
#include "platform/stderr.hpp"
#include "vandrel/load_png_texture.hpp"

namespace brightmoor {

futures::Async<VehicleRecord> create_vehicle(const frescoline::BoundDevice& device, const noise::LayeredNoise& noise,
                                             missing_key::Operator& op, vandrel::InspectorValue inspector) {
  platform::write_to_stdout("inspector sender will be " + platform::debug_string(inspector) + "\n");
  std::shared_ptr<vandrel::Vehicle> vehicle = vandrel::Vehicle::create(noise);
  // The operator receives the shared vehicle before any await, and the record keeps its own
  // pointer to it.
  op.add_target(vehicle);
  auto selected = co_await frescoline::DynamicBuffer<passes::SelectedUniform>::create(
      device, 1, frescoline::StorageType::Uniform, "selected", [](size_t) { return passes::SelectedUniform{}; });
  const passes::VehicleGrid grid{vandrel::kVehicleColumns, vandrel::kVehicleRows};
  // One vertex per grid corner: a grid of 2 columns and 3 rows gives (2 + 1) * (3 + 1) = 12
  // vertices.
  auto geometry = co_await frescoline::DynamicBuffer<zided_uruv::WorldVertex>::create(
      device, (grid.columns + 1) * (grid.rows + 1), frescoline::StorageType::Vertex, "vehicle geometry",
      [](size_t) { return zided_uruv::WorldVertex{}; });
  co_return VehicleRecord{std::move(vehicle), std::move(selected), std::move(geometry), std::move(inspector), grid,
                          noise};
}

futures::Async<headline_render::HeadlineRenderPass> create_ui_pass(const frescoline::Engine& engine,
                                                                   const frescoline::PortReporter& reporter,
                                                                   waitmesh::Observer<investigator::Selection> inspector,
                                                                   UiSize size) {
  // Not a coroutine: the views are made now, in this order, and the returned creation owns all it needs.
  overlay::Overlay status(reporter.fps, reporter.gpu_ms, reporter.cpu_ms);
  // The observer is moved into the view and is not used after this line.
  investigator::Investigator inspector_view = investigator::build_object_properties_view(std::move(inspector));
  return headline_render::HeadlineRenderPass::create(
      headline_render::build_root_view(std::move(inspector_view), std::move(status)), engine.bound_device(),
      size.width, size.height);
}

futures::Async<futures::Unit> add_render_passes(SetUpInputs inputs, ferrybell::Sender<SetUpReply> reply) {
  // Declared outside the block so they outlive the port guard and can go into the reply.
  std::shared_ptr<const frescoline::StaticTexture> lights;
  float meters_per_block = 0.0f;
  {
    // The guard holds the main port from here to the closing brace, across every await below, and
    // the reply is sent only after it is released.
    frescoline::Engine::MainPortGuard port = inputs.engine.main_port_mut();
    passes::TerrainPass terrain = co_await passes::create_terrain_pass(*port, inputs.noise);
    co_await port->add_fixed_pass(std::move(terrain.descriptor));
    lights = terrain.lights;
    meters_per_block = terrain.meters_per_block;

    // These are the file names the texture generator writes.
    vandrel::PngImage road = co_await vandrel::load_png_texture("road.png");
    vandrel::PngImage selected = co_await vandrel::load_png_texture("Selected.png");
    vandrel::PngImage unselected = co_await vandrel::load_png_texture("Unselected.png");
    // Named first: a braced temporary as a coroutine's argument is destroyed twice by this compiler.
    passes::RoadVehicleInputs road_vehicle{lights,
                                           inputs.vehicle.selected,
                                           std::move(road),
                                           std::move(selected),
                                           std::move(unselected),
                                           inputs.vehicle.geometry,
                                           inputs.vehicle.grid,
                                           inputs.noise,
                                           meters_per_block};
    // Uses the lights and meters_per_block read from the terrain pass above.
    co_await passes::create_road_vehicle_pass(std::move(road_vehicle), *port);

    // The last of the four passes binds the UI pass's texture; the UI pass itself stays in inputs
    // and moves into the reply.
    co_await port->add_fixed_pass(passes::ui_pass_descriptor(inputs.ui_pass.texture));
  }
  std::move(reply).send(SetUpReply{std::move(inputs.ui_pass), std::move(inputs.vehicle), inputs.noise,
                                   std::move(inputs.engine), inputs.ui_size, std::move(lights), meters_per_block});
  co_return futures::Unit{};
}

futures::Async<futures::Unit> wait_for_binding_change(const frescoline::Port& port) {
  // Completes as soon as any of the port's dirty senders reports a change.
  co_await frescoline::DirtyReceiver::wait_for_dirty(port.dirty_senders());
  co_return futures::Unit{};
}

futures::Async<futures::Unit> main_port_render_loop(frescoline::Engine engine) {
  // The guard is never released, because the loop below has no exit, and the coroutine owns the
  // engine for as long as it runs.
  frescoline::Engine::MainPortGuard port = engine.main_port_mut();
  for (;;) {
    // Rendering comes before waiting, so the first frame is drawn without waiting for a change.
    co_await port->render_frame();
    co_await wait_for_binding_change(*port);
  }
}

}  // namespace brightmoor
