#pragma once
// The camera: a position in the world and the view-projection matrix that maps world points to
// WebGPU clip space for that position and the aspect ratio of the view it was made for. It looks
// toward -z; world +y points down the screen; depth 0 is 1 unit in front of the camera, depth 1 is
// 600 units in front. Matrices are column-major (element (row r, column c) at index 4c + r), the
// memory layout of a WGSL mat4x4<f32>.
//
// Moving the camera marks its DirtySender ("projection_dirty"), which wakes a port's render loop;
// copying the matrix out for a frame clears the mark.

#include <array>
#include <cstdint>
#include <memory>

#include "frescoline/dirty.hpp"
#include "frescoline/view_size.hpp"
#include "platform/poison_mutex.hpp"

namespace frescoline {

using Mat4 = std::array<float, 16>;

// a x b, column by column, each column the four products added in order without fused multiply-add.
Mat4 mat4_multiply(const Mat4& a, const Mat4& b);

struct CameraMatrix {
  Mat4 matrix;
  uint16_t width;  // the view size the matrix was built for
  uint16_t height;
};

class Camera {
 public:
  static std::shared_ptr<Camera> create(ViewSize view_size, float x, float y, float z);

  // Moves the camera (even by nothing: the next frame uploads the matrix again).
  void translate(float dx, float dy, float dz);
  // The current matrix; clears the change mark.
  CameraMatrix copy_matrix();
  // The current matrix for a reader that is not the frame (the hover picking); leaves the change mark
  // alone, so a move not yet drawn is still drawn.
  CameraMatrix read_matrix();
  // The change mark, for the port's render loop and frame task.
  std::shared_ptr<DirtySender> changed();

  // The view-projection for a camera at (x, y, z) and a view of width x height points.
  static Mat4 build_matrix(float x, float y, float z, uint16_t width, uint16_t height);

 private:
  Camera(ViewSize view_size, float x, float y, float z);
  platform::PoisonMutex lock_;
  std::shared_ptr<DirtySender> changed_;
  ViewSize view_size_;
  float x_, y_, z_;
  Mat4 matrix_;
  uint16_t matrix_width_, matrix_height_;
};

}  // namespace frescoline
