#pragma once
// What the hover picking sees of a selectable object: its ground rectangles, and the three things a
// click does to it (deselect, press, release). Any thread may call these; each object guards its own
// state.

#include <cstdint>
#include <string>
#include <vector>

namespace missing_key {

// One ground rectangle of a selectable object: [origin_x, origin_x + width] x
// [origin_y, origin_y + depth] on the ground plane at `height`.
struct WorldTarget {
  float origin_x = 0.0f;
  float origin_y = 0.0f;
  float width = 0.0f;
  float depth = 0.0f;
  float height = 0.0f;
  uint16_t id = 0;  // the object's target id, handed back to press and release

  friend bool operator==(const WorldTarget&, const WorldTarget&) = default;
};

class HoverTarget {
 public:
  virtual ~HoverTarget() = default;

  virtual std::vector<WorldTarget> world_targets() const = 0;
  virtual std::string name() const = 0;
  // Selects the object and marks it pressed; true when it took the press.
  virtual bool press(uint16_t target_id) = 0;
  // Ends the press; the object stays selected.
  virtual void release(uint16_t target_id) = 0;
  virtual void deselect() = 0;
  virtual bool is_selected() const = 0;
};

}  // namespace missing_key
