/*
 * Tests Camera::build_matrix against WebGPU clip space and exact float bit patterns. Also tests
 * the dirty flag, which translate sets, copy_matrix clears and read_matrix leaves alone, and a
 * view of zero height.
 */
#include "frescoline/camera.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using frescoline::Camera;
using frescoline::Mat4;

struct Clip {
  float x, y, z, w;
};

// The matrix times the column (x, y, z, 1), evaluated as the shaders do.
Clip project(const Mat4& m, float x, float y, float z) {
  // Column-major: element (row r, column c) sits at m[4 * c + r], so the last column carries the
  // translation.
  auto row = [&](int r) { return m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r]; };
  return {row(0), row(1), row(2), row(3)};
}

TEST(CameraTest, MapsPointsInFrontOfTheCameraToWebGpuClipSpace) {
  Mat4 m = Camera::build_matrix(0, 0, 10, 640, 480);
  // The camera stands at z 10. A point one unit in front lies on the near plane: depth 0, w 1.
  Clip near_point = project(m, 0, 0, 9);
  EXPECT_EQ(near_point.x, 0.0f);
  EXPECT_EQ(near_point.y, 0.0f);
  EXPECT_EQ(near_point.z, 0.0f);
  EXPECT_EQ(near_point.w, 1.0f);
  // 600 units in front of the camera gives depth 1, the far end of clip space.
  Clip far_point = project(m, 0, 0, -590);
  EXPECT_NEAR(far_point.z / far_point.w, 1.0f, 1e-6);
  // x 0.5 at distance 1 times the first entry, 2, reaches the right edge, 1.
  Clip right_edge = project(m, 0.5f, 0, 9);
  EXPECT_EQ(right_edge.x / right_edge.w, 1.0f);
  Clip below = project(m, 0, 1, 9);  // world +y goes down the screen
  EXPECT_LT(below.y, 0.0f);
}

TEST(CameraTest, TheMatrixIsBitExact) {
  // Camera at (200, 175, 550) on a 640 x 480 view: s = 2 * (640 / 480) in f32.
  Mat4 m = Camera::build_matrix(200, 175, 550, 640, 480);
  const float s = 2.0f * (640.0f / 480.0f);
  const float a = std::bit_cast<float>(0x3F8036B4u);
  // Listed column by column, in the order m is stored; the last column depends on the camera
  // position.
  const Mat4 expected = {2, 0, 0, 0, 0, -s, 0, 0, 0, 0, -a, -1, -400, 175 * s, 550 * a - a, 550};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(m[i]), std::bit_cast<uint32_t>(expected[i])) << i;
}

TEST(CameraTest, TranslateMarksChangedAndCopyClears) {
  auto camera = Camera::create({640, 480, 2.0}, 0, 0, 10);
  EXPECT_FALSE(camera->changed()->is_dirty());
  auto before = camera->copy_matrix();
  // Even a zero translation marks the camera changed.
  camera->translate(0, 0, 0);
  EXPECT_TRUE(camera->changed()->is_dirty());
  auto after = camera->copy_matrix();
  // The matrix is the same despite the mark, and copying it clears the mark.
  EXPECT_EQ(before.matrix, after.matrix);
  EXPECT_FALSE(camera->changed()->is_dirty());
  camera->translate(0, -1, 0);
  camera->translate(0, -1, 0);
  // A reader other than the frame sees the move and leaves it for the frame to draw.
  auto read = camera->read_matrix();
  EXPECT_TRUE(camera->changed()->is_dirty());
  auto moved = camera->copy_matrix();
  EXPECT_EQ(read.matrix, moved.matrix);
  // The two moves of -1 in y add up to a camera at y -2.
  EXPECT_EQ(moved.matrix, Camera::build_matrix(0, -2, 10, 640, 480));
  EXPECT_EQ(moved.width, 640);
  EXPECT_EQ(moved.height, 480);
}

TEST(CameraTest, AViewOfHeightZeroGivesNoNaN) {
  // A height of 0 puts zero in the aspect ratio's denominator; the test checks only for the
  // absence of NaN, so infinities would pass.
  Mat4 m = Camera::build_matrix(1, 2, 3, 640, 0);
  for (float v : m) EXPECT_FALSE(std::isnan(v));
  for (float v : Camera::build_matrix(1, 2, 3, 0, 0)) EXPECT_FALSE(std::isnan(v));
}

}  // namespace
