#include "brightmoor/start_up.hpp"

#include <algorithm>
#include <memory>

#include "brightmoor/auto_terminate.hpp"
#include "frescoline/window_view.hpp"
#include "ledgerline/log.hpp"
#include "platform/processor_count.hpp"
#include "platform/saturating_cast.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task.hpp"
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

futures::Async<futures::Unit> systems_non_send_task(std::optional<uint64_t> auto_terminate) {
  platform::Result<StartUp, CreateError> created = co_await create_systems(auto_terminate);
  if (!created) {
    log_start_up_failure(created.error());
    co_return futures::Unit{};
  }
  // Kept, never released: the window, engine and port live as long as the process.
  new StartUp(std::move(created).value());
  co_return futures::Unit{};
}

futures::Async<platform::Result<StartUp, CreateError>> create_systems(std::optional<uint64_t> auto_terminate) {
  // The world's layered noise comes first here, once it exists.
  panewright::Window window = co_await panewright::Window::create_default();
  auto surface = std::make_shared<panewright::Surface>(co_await window.surface());
  const panewright::SurfaceSize surface_size = co_await surface->size();

  platform::Result<frescoline::Engine, frescoline::MiddlewareError> made =
      co_await frescoline::Engine::create(frescoline::view_for_surface(std::move(surface)), kInitialCameraPosition);
  if (!made) co_return platform::Err(CreateError{std::move(made).error()});
  frescoline::Engine engine = std::move(made).value();

  frescoline::PortReporter reporter = engine.main_port_mut()->reporter();

  // The operator, the inspector channel, the vehicle, the overlay and the inspector view come here.

  const UiSize ui_size = ui_size_for(surface_size);

  // The UI pass, the render-pass set-up and the tasks "vandrel runloop", "headline render loop" and
  // "engine input task" come here.

  if (auto_terminate) start_auto_terminate_thread(*auto_terminate);

  // The main port's frame loop comes last, here, and does not return.

  co_return StartUp{std::move(window), surface_size, std::move(engine), std::move(reporter), ui_size};
}

}  // namespace brightmoor
