// Built with -ffp-contract=off: the projection is single precision in the order written, the same
// as the shaders' reference values.
#include "missing_key/hover_tag.hpp"

#include <cmath>
#include <string>

#include "platform/float_text.hpp"

namespace missing_key {
namespace {

using platform::float_text;

// IEEE 754 minNum / maxNum: a NaN operand yields the other.
float min_num(float a, float b) { return std::fmin(a, b); }
// If one projected corner is NaN, the bound comes from the other corner; only two NaNs give a NaN
// bound.
float max_num(float a, float b) { return std::fmax(a, b); }

}  // namespace

// The matrix is read column by column: the clip coordinates are divided by w, then x in [-1, 1] is
// mapped onto [0, width] and y is flipped; for example, cx / cw = 0 at width 640 gives x = 320,
// and cy / cw = 1 gives y = 0.
WindowPoint project_to_window(const frescoline::CameraMatrix& camera, float x, float y, float z) {
  const auto& m = camera.matrix;
  const float cw = m[15] + ((x * m[3] + y * m[7]) + z * m[11]);
  if (cw == 0.0f) return {0.0f, 0.0f};
  const float cx = m[12] + ((x * m[0] + y * m[4]) + z * m[8]);
  const float cy = m[13] + ((x * m[1] + y * m[5]) + z * m[9]);
  const float width = static_cast<float>(camera.width);
  const float height = static_cast<float>(camera.height);
  return {((cx / cw) + 1.0f) * width * 0.5f, (1.0f - (cy / cw)) * height * 0.5f};
}

void hover_tag(Operator& op) {
  // The lambda reads the camera through the reporter, and the other overload calls it while it
  // holds the hover lock.
  hover_tag(op, [&op] { return op.shared->reporter.camera->read_matrix(); });
}

void hover_tag(Operator& op, const std::function<frescoline::CameraMatrix()>& read_camera) {
  op.print("mouse down");
  // The lock is held until the function returns; deselecting and pressing take each target's own
  // lock inside it, as the lock order requires.
  auto locked = op.shared->mutex.lock(kHoverLockPoisoned);
  auto& targets = op.shared->targets;
  // Every target is deselected before testing, so a miss leaves nothing selected.
  for (auto& target : targets) target->deselect();

  // This is the position stored at the end of the previous tick, not one read now.
  const float mx = static_cast<float>(op.mouse_position.x);
  const float my = static_cast<float>(op.mouse_position.y);
  op.print("hover_tag: mouse at (" + float_text(mx) + ", " + float_text(my) + ")");

  const frescoline::CameraMatrix camera = read_camera();
  op.print("hover_tag: projection dimensions " + std::to_string(camera.width) + "x" + std::to_string(camera.height));

  // The first hit wins, in registration order and then in rectangle order; later targets are not
  // tested.
  for (uint64_t i = 0; i < targets.size(); ++i) {
    const std::vector<WorldTarget> rects = targets[i]->world_targets();
    op.print("hover_tag: operator has " + std::to_string(rects.size()) + " targets");
    for (const WorldTarget& t : rects) {
      op.print("hover_tag: world target at (" + float_text(t.origin_x) + ", " + float_text(t.origin_y) + ", " +
               float_text(t.height) + ") size (" + float_text(t.width) + ", " + float_text(t.depth) + ")");
      const WindowPoint a = project_to_window(camera, t.origin_x, t.origin_y, t.height);
      // The min and max below are needed because the projection can swap the corners' order, since
      // window y points down.
      const WindowPoint b = project_to_window(camera, t.origin_x + t.width, t.origin_y + t.depth, t.height);
      const float min_x = min_num(a.x, b.x), max_x = max_num(a.x, b.x);
      const float min_y = min_num(a.y, b.y), max_y = max_num(a.y, b.y);
      op.print("hover_tag: target bounds (" + float_text(min_x) + ", " + float_text(min_y) + ") to (" +
               float_text(max_x) + ", " + float_text(max_y) + ")");
      // Comparisons with NaN are false: a NaN bound is a miss.
      if (min_x <= mx && mx <= max_x && min_y <= my && my <= max_y) {
        op.print("hover_tag: HIT! returning target");
        targets[i]->press(t.id);
        op.last_hit = TargetHit{i, t.id};
        // The press is recorded so that the input task can release this target when the button
        // comes up.
        op.pressed = TargetHit{i, t.id};
        return;
      }
    }
  }
  // On a miss, last_hit and pressed keep the values they had before.
  op.print("hover_tag: no match found");
}

}  // namespace missing_key
