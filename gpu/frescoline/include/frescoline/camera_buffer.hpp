#pragma once
// A port's "Camera" uniform buffer: one 64-byte element, the camera's matrix column after column (the
// memory layout of a WGSL mat4x4<f32>). Passes bind it with BindStyle::bind_camera_matrix.

#include <memory>

#include "frescoline/bound_device.hpp"
#include "frescoline/camera.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "futures/async.hpp"

namespace frescoline {

inline constexpr const char* kCameraBufferLabel = "Camera";

using CameraBuffer = DynamicBuffer<Mat4>;

// The buffer starts with the camera's current matrix (copying it clears the camera's change mark).
futures::Async<CameraBuffer> create_camera_buffer(BoundDevice bound_device, std::shared_ptr<Camera> camera);

}  // namespace frescoline
