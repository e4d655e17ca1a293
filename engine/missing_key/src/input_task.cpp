/*
 * Polls the keyboard and pointer on a fixed tick. Each held key moves the camera one world unit
 * along one axis, and the primary button's edges start a hit test or release the last hit target.
 * `input_tick` reads the keys first, then compares the button with `op.pressed`, and stores the
 * pointer position last, so a press tested in a tick uses the position from the tick before.
 * `engine_input_task` runs `input_tick` forever with a `kInputTick` sleep between calls.
 */
#include "missing_key/input_task.hpp"

#include <array>

#include "missing_key/hover_tag.hpp"
#include "napclock/sleep.hpp"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace missing_key {
namespace {

using panewright::KeyboardKey;

// One key's step; `dx`, `dy` and `dz` go to `camera.translate` on each tick the key is held.
struct KeyMove {
  KeyboardKey key;
  float dx, dy, dz;
};

// Tested in this order every tick; S and W held together cancel out.
constexpr std::array<KeyMove, 6> kKeyMoves{{
    {KeyboardKey::S, 0.0f, 1.0f, 0.0f},
    {KeyboardKey::W, 0.0f, -1.0f, 0.0f},
    {KeyboardKey::A, -1.0f, 0.0f, 0.0f},
    {KeyboardKey::D, 1.0f, 0.0f, 0.0f},
    {KeyboardKey::Q, 0.0f, 0.0f, -1.0f},
    {KeyboardKey::E, 0.0f, 0.0f, 1.0f},
}};

// Only this button starts or ends a press, so holding button 1 as well changes nothing.
constexpr uint8_t kPrimaryButton = 0;

// Releases the target that `last_hit` names, with its id, under the hover lock, then clears
// `pressed` whether or not `last_hit` was set.
void release_press(Operator& op) {
  auto locked = op.shared->mutex.lock(kHoverLockPoisoned);
  if (op.last_hit) {
    auto& targets = op.shared->targets;
    // Targets are never removed, so the index is always there.
    if (op.last_hit->target_index >= targets.size()) platform::fatal("index out of bounds: the last hit names no target");
    targets[op.last_hit->target_index]->release(op.last_hit->target_id);
  }
  op.pressed.reset();
}

}  // namespace

void input_tick(Operator& op, const KeySource& keys, frescoline::Camera& camera) {
  for (const KeyMove& move : kKeyMoves) {
    if (keys.is_down(move.key)) camera.translate(move.dx, move.dy, move.dz);
  }
  const bool button_down = op.mouse->button_down(kPrimaryButton);
  // Tests only while nothing is pressed; a miss leaves `pressed` empty, so the test repeats on
  // every tick the button stays down.
  if (button_down && !op.pressed) {
    hover_tag(op);
  } else if (!button_down && op.pressed) {
    release_press(op);
  }
  // A tick with no location keeps the old position; coordinates are truncated and clamped, e.g.
  // (-5.7, 70000.2) becomes (0, 65535).
  if (auto position = op.mouse->position()) {
    op.mouse_position = {platform::saturating_cast<uint16_t>(position->x),
                         platform::saturating_cast<uint16_t>(position->y)};
  }
}

futures::Async<futures::Unit> engine_input_task(Operator op, std::shared_ptr<frescoline::Camera> camera) {
  return engine_input_task(std::move(op), std::move(camera), shell_keys());
}

futures::Async<futures::Unit> engine_input_task(Operator op, std::shared_ptr<frescoline::Camera> camera,
                                                std::unique_ptr<KeySource> keys) {
  // The first tick runs at the first poll, before any sleep.
  for (;;) {
    input_tick(op, *keys, *camera);
    co_await napclock::sleep(kInputTick);
  }
}

}  // namespace missing_key
