#pragma once
// The engine's start-up, from the engine thread to the running systems:
//
//   engine thread   start_global_executor: the pool "default" as this thread's and the global
//                   executor, the task "Systems" spawned on it, then the thread ends
//   "Systems"       on a pool worker: the task "Systems (non-Send)" on the thread's static
//                   executor, which on a worker is the static last resort, run in place
//   "Systems (non-Send)"  create_systems, and if it fails one ERROR record "Failed to create
//                   systems: ..." and the process's end with status 1; what it made is kept for
//                   the life of the process
//
// create_systems builds, in order: the 640 x 480 window, its surface and size, the GPU engine on a
// view of that surface with the camera at (200, 175, 550), a copy of the main port's reporter, the
// hovercraft operator (with the shell's mouse), the inspector channel, the vehicle (registered with
// the operator) and its buffers, the UI layer (overlay, inspector, UI pass) at the UI size; it sets up
// the main port's passes, spawns the tasks "vandrel runloop", "headline render loop" and "engine input
// task" on the pool, starts the auto-terminate timer when asked for, and last runs the main port's
// frame loop in place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "frescoline/engine.hpp"
#include "frescoline/middleware_error.hpp"
#include "frescoline/port.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "investigatable/investigatable.hpp"
#include "panewright/surface.hpp"
#include "panewright/window.hpp"
#include "platform/debug_format.hpp"
#include "platform/result.hpp"
#include "waitmesh/value.hpp"

namespace brightmoor {

inline constexpr std::array<float, 3> kInitialCameraPosition = {200.0f, 175.0f, 550.0f};

// The start-up's one recoverable failure: the GPU surface of the window's view could not be made.
struct CreateError {
  frescoline::MiddlewareError error;
  // `CreateError(View(...))`
  void fmt(platform::DebugFormatter& f) const;
};

// The UI texture's size in pixels: the surface's points times its scale, each truncated and clamped
// to 0..65535 (NaN gives 0).
struct UiSize {
  uint16_t width = 0;
  uint16_t height = 0;
  friend bool operator==(const UiSize&, const UiSize&) = default;
};
UiSize ui_size_for(const panewright::SurfaceSize& surface_size);

// What the start-up made and keeps for the life of the process.
struct StartUp {
  panewright::Window window;
  panewright::SurfaceSize surface_size;
  frescoline::Engine engine;
  frescoline::PortReporter reporter;
  // The inspector channel as the inspector reads it; the vehicle's run loop holds the writing side.
  waitmesh::Observer<investigator::Selection> inspector;
  UiSize ui_size;
};

// Workers of the pool "default": one per configured processor, and at least two, so that tasks
// the start-up waits on still run while it holds one worker for good.
size_t start_up_worker_count(std::optional<size_t> configured_processors);

// The engine thread's body.
void start_global_executor(std::optional<uint64_t> auto_terminate);

futures::Async<futures::Unit> systems_task(std::optional<uint64_t> auto_terminate);
futures::Async<futures::Unit> systems_non_send_task(std::optional<uint64_t> auto_terminate);
futures::Async<platform::Result<StartUp, CreateError>> create_systems(std::optional<uint64_t> auto_terminate);

// The ERROR record of a failed start-up: "Failed to create systems: " and the error's debug text.
void log_start_up_failure(const CreateError& error);

// A failed start-up: its ERROR record, then the process ends with kStartUpFailureStatus.
inline constexpr int kStartUpFailureStatus = 1;
[[noreturn]] void end_after_failed_start_up(const CreateError& error);

}  // namespace brightmoor
