#pragma once
// The engine's main port: what it renders into and how big that is. Passes, the camera and the frame
// are added to it next; so far it keeps the view (and with it the GPU surface) and its size.

#include <array>

#include "frescoline/view.hpp"
#include "frescoline/view_size.hpp"

namespace frescoline {

class Port {
 public:
  Port(View view, ViewSize view_size, std::array<float, 3> camera_position)
      : view_(std::move(view)), view_size_(view_size), camera_position_(camera_position) {}

  const View& view() const { return view_; }
  ViewSize view_size() const { return view_size_; }
  std::array<float, 3> camera_position() const { return camera_position_; }

 private:
  View view_;
  ViewSize view_size_;
  std::array<float, 3> camera_position_;
};

}  // namespace frescoline
