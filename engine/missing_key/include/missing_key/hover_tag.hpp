#pragma once
// The hit test of a click: deselect every target, project each target's ground rectangles through
// the camera to window coordinates, and press the first one that holds the mouse position. Prints its
// progress ("hover_tag: ..." lines) through the operator's writer.

#include <functional>

#include "frescoline/camera.hpp"
#include "missing_key/operator.hpp"

namespace missing_key {

struct WindowPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// A world point in window coordinates (origin top-left, y down) for the matrix and its window size;
// a point whose clip w is exactly 0 lands on (0, 0).
WindowPoint project_to_window(const frescoline::CameraMatrix& camera, float x, float y, float z);

// Runs the hit test with the main camera of the operator's reporter.
void hover_tag(Operator& op);
// The same with the camera read by `read_camera` (called once, under the hover state's lock).
void hover_tag(Operator& op, const std::function<frescoline::CameraMatrix()>& read_camera);

}  // namespace missing_key
