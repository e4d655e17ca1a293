// Built with -ffp-contract=off: the matrix must come out bit for bit the same on every machine.
#include "frescoline/camera.hpp"

#include <bit>

namespace frescoline {
namespace {

constexpr const char* kCameraLockPoisoned = "camera lock poisoned";

// 600/599 as the nearest 32-bit float: maps 1 unit in front of the camera to depth 0, 600 to depth 1.
constexpr float kDepthScale = std::bit_cast<float>(0x3F8036B4u);

// Mat4 is column-major: each argument is one column, stored as four consecutive floats.
Mat4 columns(std::array<float, 4> c0, std::array<float, 4> c1, std::array<float, 4> c2, std::array<float, 4> c3) {
  return {c0[0], c0[1], c0[2], c0[3], c1[0], c1[1], c1[2], c1[3], c2[0], c2[1], c2[2], c2[3], c3[0], c3[1], c3[2], c3[3]};
}

}  // namespace

Mat4 mat4_multiply(const Mat4& a, const Mat4& b) {
  Mat4 result{};
  for (int j = 0; j < 4; ++j) {
    for (int r = 0; r < 4; ++r) {
      // result[4j + r] is the dot product of row r of a with column j of b, which makes this the
      // product a × b. The four terms are added strictly left to right with no fused multiply-add,
      // so every machine gives the same bits.
      float sum = a[0 * 4 + r] * b[4 * j + 0];
      sum = sum + a[1 * 4 + r] * b[4 * j + 1];
      sum = sum + a[2 * 4 + r] * b[4 * j + 2];
      sum = sum + a[3 * 4 + r] * b[4 * j + 3];
      result[4 * j + r] = sum;
    }
  }
  return result;
}

Mat4 Camera::build_matrix(float x, float y, float z, uint16_t width, uint16_t height) {
  // A view of height 0 would make the aspect term infinite (or NaN for 0/0): treat the height as 1.
  const float aspect = static_cast<float>(width) / static_cast<float>(height == 0 ? 1 : height);
  // The x scale is 2 and the y scale is 2 × aspect. For example, 800 x 600 gives an aspect of
  // 1.3333 and s = 2.6667; a height of 0 with width 800 gives s = 1600.
  const float s = 2.0f * aspect;
  const Mat4 translation = columns({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-x, -y, -z, 1});
  const Mat4 flip = columns({1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1});
  // Column 2 copies z into w, and depth is kDepthScale × (z − 1). After the divide by w this gives
  // kDepthScale × (1 − 1/z): z = 1 yields 0 and z = 600 yields 1.
  const Mat4 projection = columns({2, 0, 0, 0}, {0, s, 0, 0}, {0, 0, kDepthScale, 1}, {0, 0, -kDepthScale, 0});
  // The product P × F × T translates first, then negates y and z, then projects. A point 1 unit
  // below the camera's z therefore reaches w = 1 and depth 0.
  return mat4_multiply(mat4_multiply(projection, flip), translation);
}

// The camera starts clean, with its matrix already built for the view size.
Camera::Camera(ViewSize view_size, float x, float y, float z)
    : changed_(std::make_shared<DirtySender>("projection_dirty", false)),
      view_size_(view_size),
      x_(x),
      y_(y),
      z_(z),
      matrix_(build_matrix(x, y, z, view_size.width, view_size.height)),
      matrix_width_(view_size.width),
      matrix_height_(view_size.height) {}

std::shared_ptr<Camera> Camera::create(ViewSize view_size, float x, float y, float z) {
  return std::shared_ptr<Camera>(new Camera(view_size, x, y, z));
}

// The new matrix and the size it was built for are written under the lock before the sender is
// marked dirty. A copy_matrix on another thread therefore sees either the old state or the new one
// with the flag set, never a mix.
void Camera::translate(float dx, float dy, float dz) {
  auto locked = lock_.lock(kCameraLockPoisoned);
  x_ = x_ + dx;
  y_ = y_ + dy;
  z_ = z_ + dz;
  matrix_ = build_matrix(x_, y_, z_, view_size_.width, view_size_.height);
  matrix_width_ = view_size_.width;
  matrix_height_ = view_size_.height;
  changed_->set_dirty(true);
}

// The flag is cleared under the same lock as the copy, so a translate cannot land between the copy
// and the clear and be lost. read_matrix leaves the flag as it is.
CameraMatrix Camera::copy_matrix() {
  auto locked = lock_.lock(kCameraLockPoisoned);
  CameraMatrix copy{matrix_, matrix_width_, matrix_height_};
  changed_->set_dirty(false);
  return copy;
}

CameraMatrix Camera::read_matrix() {
  auto locked = lock_.lock(kCameraLockPoisoned);
  return CameraMatrix{matrix_, matrix_width_, matrix_height_};
}

std::shared_ptr<DirtySender> Camera::changed() {
  auto locked = lock_.lock(kCameraLockPoisoned);
  return changed_;
}

}  // namespace frescoline
