#pragma once
// What one pass holds on its dynamic bindings for one frame, and how a frame takes it.
//
// For every dynamic buffer, dynamic vertex buffer, frame texture and camera binding the frame takes a
// GPU guard. When the resource was written since its last upload, the guard comes with the tracker:
// the frame records the upload into its command encoder and keeps the tracker (the resource stays in
// GPU use, its writers wait) until the guards are released after the GPU has done the frame's work.
// A resource bound twice is uploaded once: the first acquisition wins the tracker.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "frescoline/bind_style.hpp"
#include "frescoline/camera_buffer.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/frame_texture.hpp"
#include "futures/async.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline {

class AcquiredGuards {
 public:
  template <class Guard>
  using BySlot = std::unordered_map<BindSlot, std::shared_ptr<Guard>, BindSlotHash>;

  AcquiredGuards() = default;
  AcquiredGuards(AcquiredGuards&&) noexcept = default;
  AcquiredGuards& operator=(AcquiredGuards&& other) noexcept;
  AcquiredGuards(const AcquiredGuards&) = delete;
  // Releases, in this order: the buffer guards, the uploaded trackers (each ending its resource's GPU
  // use, in upload order), the texture guards, the uploaded texture guards, the camera guard.
  ~AcquiredGuards() { release(); }

  BySlot<BufferGpuGuard> buffer_guards;
  std::vector<GPUGuard<MappableBuffer>> uploaded_trackers;
  BySlot<TextureGpuGuard> texture_guards;
  std::vector<GPUGuard<MappableTexture>> uploaded_texture_guards;
  std::shared_ptr<BufferGpuGuard> camera_guard;  // null when the pass binds no camera

 private:
  void release();
};

// Takes the guards of every dynamic binding of `bind_style` and records the uploads they call for
// into `encoder`. Dropped unfinished, it releases what it has taken so far.
futures::Async<AcquiredGuards> acquire_port_guards(const BindStyle& bind_style, imp::CommandEncoder encoder,
                                                   CameraBuffer camera_buffer);

}  // namespace frescoline
