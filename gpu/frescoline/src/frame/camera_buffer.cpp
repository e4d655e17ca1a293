/*
 * Makes the one-element uniform camera buffer; its fill callback copies the camera's current
 * matrix through a reference the lambda holds itself.
 */
#include "frescoline/camera_buffer.hpp"

namespace frescoline {

futures::Async<CameraBuffer> create_camera_buffer(BoundDevice bound_device, std::shared_ptr<Camera> camera) {
  auto creating = CameraBuffer::create(std::move(bound_device), 1, StorageType::Uniform, kCameraBufferLabel,
                                       [camera](size_t) { return camera->copy_matrix().matrix; });
  co_return co_await creating;
}

}  // namespace frescoline
