#pragma once
// The task "engine input task": every 10 ms it moves the main camera for each held key of
// S W A D Q E, runs the hit test when the primary button goes down, releases the pressed object when
// it comes up, and remembers where the mouse is for the next tick. It never completes.

#include <memory>

#include "frescoline/camera.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "missing_key/operator.hpp"
#include "missing_key/pointer_source.hpp"
#include "platform/instant.hpp"

namespace missing_key {

inline constexpr const char* kInputTaskLabel = "engine input task";
inline constexpr platform::Duration kInputTick = std::chrono::milliseconds(10);

// One tick without the sleep.
void input_tick(Operator& op, const KeySource& keys, frescoline::Camera& camera);

// The task's body with the shell's coalesced keyboard (fatal before the shell's main thread runs).
futures::Async<futures::Unit> engine_input_task(Operator op, std::shared_ptr<frescoline::Camera> camera);
// The same with any key source.
futures::Async<futures::Unit> engine_input_task(Operator op, std::shared_ptr<frescoline::Camera> camera,
                                                std::unique_ptr<KeySource> keys);

}  // namespace missing_key
