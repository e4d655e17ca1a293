/*
 * Walks one pass's bindings in order and takes a GPU guard for each dynamic one. When a guard
 * hands over its resource's dirty tracker, the upload goes into the frame's command encoder and
 * the tracker is kept in AcquiredGuards until release. Guards are filed by bind slot; the camera
 * guard is kept apart. The destructor and move assignment both go through release, so a target's
 * old holdings end before it takes the source's.
 */
#include "frame/acquired_guards.hpp"

#include <utility>
#include <variant>

namespace frescoline {
namespace {

// Ends each tracker's GPU use in list order. The lists are vectors, not deques: a frame moves its
// guards several times, and an empty deque allocates on construction and on every move.
template <class Guard>
void release_in_order(std::vector<Guard>& guards) {
  // Each guard is moved into a local that dies at the end of its iteration, so the loop, not
  // clear, fixes the order in which trackers end their GPU use.
  for (Guard& guard : guards) {
    Guard released = std::move(guard);
  }
  // Only the moved-from shells are left for clear to remove.
  guards.clear();
}

// The frame's guard on a dynamic buffer, with its upload recorded when the frame won the tracker.
futures::Async<std::shared_ptr<BufferGpuGuard>> acquire_buffer(const RenderSide& render_side,
                                                              imp::CommandEncoder encoder, AcquiredGuards* guards) {
  // Shared so that the slot map and the frame can both hold the same guard.
  auto guard = std::make_shared<BufferGpuGuard>(render_side.acquire_gpu_guard());
  // Empty when nothing was written since the last upload, or when an earlier acquisition in this
  // frame already took the tracker.
  std::optional<GPUGuard<MappableBuffer>> tracker = guard->take_dirty_guard();
  if (tracker) {
    // The upload reads the tracker's bytes, so the tracker is stored only after the recording
    // finishes; keeping it holds the resource in GPU use until release.
    auto uploading = GPUableBuffer::upload(guard->gpu(), tracker->value().bytes(), encoder);
    co_await uploading;
    guards->uploaded_trackers.push_back(std::move(*tracker));
  }
  co_return guard;
}

// The texture form of acquire_buffer: the dirty staging data is copied into the texture, and its
// tracker goes to the texture list.
futures::Async<std::shared_ptr<TextureGpuGuard>> acquire_texture(const TextureRenderSide& render_side,
                                                                imp::CommandEncoder encoder,
                                                                AcquiredGuards* guards) {
  auto guard = std::make_shared<TextureGpuGuard>(render_side.acquire_gpu_guard());
  std::optional<GPUGuard<MappableTexture>> tracker = guard->take_dirty_guard();
  if (tracker) {
    auto uploading = guard->gpu().copy_staging_to_texture(tracker->value(), encoder);
    co_await uploading;
    guards->uploaded_texture_guards.push_back(std::move(*tracker));
  }
  co_return guard;
}

// A later guard for the same slot replaces the earlier one.
template <class Guard>
void put_at(AcquiredGuards::BySlot<Guard>& guards, BindSlot slot, std::shared_ptr<Guard> guard) {
  guards.insert_or_assign(slot, std::move(guard));
}

}  // namespace

// The self-move check keeps release from dropping the guards about to be taken. Releasing first
// ends this object's old GPU use before the new guards arrive.
AcquiredGuards& AcquiredGuards::operator=(AcquiredGuards&& other) noexcept {
  if (this != &other) {
    release();
    buffer_guards = std::move(other.buffer_guards);
    uploaded_trackers = std::move(other.uploaded_trackers);
    texture_guards = std::move(other.texture_guards);
    uploaded_texture_guards = std::move(other.uploaded_texture_guards);
    camera_guard = std::move(other.camera_guard);
  }
  return *this;
}

void AcquiredGuards::release() {
  // The slot maps hold only shared pointers, so clearing them ends a guard only where no other
  // holder remains.
  buffer_guards.clear();
  release_in_order(uploaded_trackers);
  texture_guards.clear();
  release_in_order(uploaded_texture_guards);
  camera_guard.reset();
}

futures::Async<AcquiredGuards> acquire_port_guards(const BindStyle& bind_style, imp::CommandEncoder encoder,
                                                   CameraBuffer camera_buffer) {
  AcquiredGuards guards;
  // Entries are awaited one at a time. The first entry that reaches a shared resource is the one
  // that records its upload.
  for (const auto& entry : bind_style.entries()) {
    const BindSlot slot = entry.first;
    const BoundResource& resource = entry.second.resource;
    if (const auto* buffer = std::get_if<BoundResource::DynamicBuffer>(&resource.kind)) {
      auto acquiring = acquire_buffer(*buffer->render_side, encoder, &guards);
      std::shared_ptr<BufferGpuGuard> guard = co_await acquiring;
      put_at(guards.buffer_guards, slot, std::move(guard));
    } else if (const auto* vertices = std::get_if<BoundResource::DynamicVertexBuffer>(&resource.kind)) {
      auto acquiring = acquire_buffer(*vertices->render_side, encoder, &guards);
      std::shared_ptr<BufferGpuGuard> guard = co_await acquiring;
      put_at(guards.buffer_guards, slot, std::move(guard));
    } else if (std::holds_alternative<BoundResource::Camera>(resource.kind)) {
      // The camera's render side is read again for every frame from the buffer passed in.
      std::shared_ptr<RenderSide> camera_side = camera_buffer.render_side();
      auto acquiring = acquire_buffer(*camera_side, encoder, &guards);
      // The camera guard is not filed by slot, so a second camera entry replaces the first one's
      // guard.
      guards.camera_guard = co_await acquiring;
    } else if (const auto* texture = std::get_if<BoundResource::FrameTexture>(&resource.kind)) {
      auto acquiring = acquire_texture(*texture->render_side, encoder, &guards);
      std::shared_ptr<TextureGpuGuard> guard = co_await acquiring;
      put_at(guards.texture_guards, slot, std::move(guard));
    }
    // Static buffers and textures, the sampler and static vertex buffers take no guard.
  }
  co_return guards;
}

}  // namespace frescoline
