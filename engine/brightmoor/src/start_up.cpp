#include "brightmoor/start_up.hpp"

#include <algorithm>
#include <memory>

#include "brightmoor/auto_terminate.hpp"
#include "brightmoor/render_passes.hpp"
#include "ferrybell/continuation.hpp"
#include "frescoline/window_view.hpp"
#include "headline_render/render_pass.hpp"
#include "ledgerline/log.hpp"
#include "missing_key/input_task.hpp"
#include "missing_key/operator.hpp"
#include "platform/processor_count.hpp"
#include "platform/saturating_cast.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task.hpp"
#include "vandrel/runloop.hpp"
#include "wideloom/executor.hpp"

namespace brightmoor {

using taskloom::Hint;
using taskloom::Priority;

void CreateError::fmt(platform::DebugFormatter& f) const { platform::DebugTuple(f, "CreateError").field(error).finish(); }

UiSize ui_size_for(const panewright::SurfaceSize& surface_size) {
  return {platform::saturating_cast<uint16_t>(surface_size.width * surface_size.scale),
          platform::saturating_cast<uint16_t>(surface_size.height * surface_size.scale)};
}

size_t start_up_worker_count(std::optional<size_t> configured_processors) {
  // With one worker, "Systems" would hold it and every task the start-up waits on would stay queued.
  return std::max<size_t>(configured_processors.value_or(1), 2);
}

void start_global_executor(std::optional<uint64_t> auto_terminate) {
  wideloom::Executor pool =
      wideloom::Executor::create("default", start_up_worker_count(platform::configured_processor_count()));
  taskloom::set_thread_executor(pool.clone_box());
  taskloom::set_global_executor(pool.clone_box());
  // Detached: the task runs on whatever happens to this thread, which ends now.
  pool.spawn(taskloom::make_task("Systems", Hint::Unknown, Priority::Unknown, nullptr, systems_task(auto_terminate)))
      .detach();
}

futures::Async<futures::Unit> systems_task(std::optional<uint64_t> auto_terminate) {
  // A pool worker has no static executor: the static last resort runs the task here, to the end.
  taskloom::spawn_on_thread_executor(taskloom::make_static_task("Systems (non-Send)", Hint::Unknown, Priority::Unknown,
                                                                nullptr, systems_non_send_task(auto_terminate)))
      .detach();
  co_return futures::Unit{};
}

void log_start_up_failure(const CreateError& error) { ledgerline::error("Failed to create systems: ", error); }

void end_after_failed_start_up(const CreateError& error) {
  log_start_up_failure(error);
  // Without a window or a GPU engine nothing can ever be shown: end rather than run on empty.
  end_process(kStartUpFailureStatus);
}

futures::Async<futures::Unit> systems_non_send_task(std::optional<uint64_t> auto_terminate) {
  platform::Result<StartUp, CreateError> created = co_await create_systems(auto_terminate);
  if (!created) end_after_failed_start_up(created.error());
  // Kept, never released: the window, engine and port live as long as the process.
  new StartUp(std::move(created).value());
  co_return futures::Unit{};
}

futures::Async<platform::Result<StartUp, CreateError>> create_systems(std::optional<uint64_t> auto_terminate) {
  const noise::LayeredNoise noise = noise::startup_noise();
  panewright::Window window = co_await panewright::Window::create_default();
  auto surface = std::make_shared<panewright::Surface>(co_await window.surface());
  const panewright::SurfaceSize surface_size = co_await surface->size();

  platform::Result<frescoline::Engine, frescoline::MiddlewareError> made =
      co_await frescoline::Engine::create(frescoline::view_for_surface(std::move(surface)), kInitialCameraPosition);
  if (!made) co_return platform::Err(CreateError{std::move(made).error()});
  frescoline::Engine engine = std::move(made).value();

  frescoline::PortReporter reporter = engine.main_port_mut()->reporter();

  missing_key::Operator op = missing_key::Operator::create(reporter);

  // Nothing is selected yet: the channel starts with an empty list.
  vandrel::InspectorValue inspector{investigator::Selection{}};
  waitmesh::Observer<investigator::Selection> inspector_observer = inspector.observer();

  VehicleRecord vehicle = co_await create_vehicle(engine.bound_device(), noise, op, std::move(inspector));

  // The overlay, the inspector view, the root over both and the UI pass with its texture.
  const UiSize ui_size = ui_size_for(surface_size);
  headline_render::HeadlineRenderPass ui_pass = co_await create_ui_pass(engine, reporter, inspector_observer, ui_size);

  // On a pool worker there is no static executor: the set-up runs here, in place, to its end.
  auto [reply_sender, reply] = ferrybell::continuation<SetUpReply>();
  // Named first: a braced temporary as a coroutine's argument is destroyed twice by this compiler.
  SetUpInputs set_up_inputs{std::move(ui_pass), std::move(vehicle), noise, engine, ui_size};
  taskloom::spawn_on_thread_executor(
      taskloom::make_static_task("main_port_mut_task", Hint::Unknown, Priority::Unknown, nullptr,
                                 add_render_passes(std::move(set_up_inputs), std::move(reply_sender))))
      .detach();
  SetUpReply set_up = co_await std::move(reply);

  // The run loop takes the vehicle over, with its buffers and the inspector channel's writing side.
  VehicleRecord& vehicle_parts = set_up.vehicle;
  taskloom::current_executor()
      ->spawn(taskloom::make_task(vandrel::kRunLoopTaskLabel, Hint::CPU, Priority::UserInitiated, nullptr,
                                  vandrel::vandrel_runloop(std::move(vehicle_parts.vehicle),
                                                           std::move(vehicle_parts.geometry),
                                                           std::move(vehicle_parts.selected),
                                                           std::move(vehicle_parts.inspector), vehicle_parts.noise))
                  .into_type_erased())
      .detach();

  headline_render::spawn_render_loop(std::move(set_up.ui_pass));

  std::shared_ptr<frescoline::Camera> camera = engine.main_port_mut()->camera();
  taskloom::current_executor()
      ->spawn(taskloom::make_task(missing_key::kInputTaskLabel, Hint::Unknown, Priority::Unknown, nullptr,
                                  missing_key::engine_input_task(std::move(op), std::move(camera)))
                  .into_type_erased())
      .detach();

  if (auto_terminate) start_auto_terminate_thread(*auto_terminate);

  // Last, the frame loop: it runs here for the life of the process and never returns.
  taskloom::spawn_on_thread_executor(taskloom::make_static_task("main_port_mut_task", Hint::Unknown,
                                                                Priority::Unknown, nullptr,
                                                                main_port_render_loop(engine)))
      .detach();

  co_return StartUp{std::move(window), surface_size, std::move(engine), std::move(reporter),
                    std::move(inspector_observer), ui_size};
}

}  // namespace brightmoor
