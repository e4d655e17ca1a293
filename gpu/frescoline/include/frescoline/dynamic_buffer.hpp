#pragma once
// A DynamicBuffer is a GPU buffer of a fixed number of elements that a task rewrites on the CPU while
// the port keeps drawing the last uploaded contents. The CPU side is plain heap memory guarded by the
// resource tracker; the GPU side is a staging buffer ("{label}_staging", mapped only during an upload)
// and the device buffer ("{label}_device") that passes bind. A pass binds the buffer through its
// RenderSide, from which the port takes one BufferGpuGuard per frame.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "frescoline/bound_device.hpp"
#include "frescoline/dirty.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/multibuffer.hpp"
#include "frescoline/resource_tracker.hpp"
#include "frescoline/storage_type.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "platform/debug_format.hpp"

namespace frescoline {

inline constexpr const char* kStagingSuffix = "_staging";
inline constexpr const char* kDeviceSuffix = "_device";

// The CPU side of a buffer: its exact bytes, never resized.
class MappableBuffer {
 public:
  MappableBuffer(std::string debug_label, std::vector<std::byte> bytes)
      : debug_label_(std::move(debug_label)), bytes_(std::move(bytes)) {}

  // Copies `bytes` to `offset`; past the end is a fatal stop ("Write out of bounds").
  void write(std::span<const std::byte> bytes, size_t offset);
  std::span<const std::byte> bytes() const { return bytes_; }
  void fmt(platform::DebugFormatter& f) const;

 private:
  std::string debug_label_;
  std::vector<std::byte> bytes_;
};

// The GPU side of a buffer.
class GPUableBuffer {
 public:
  // The storage type is resolved against the device's largest uniform binding; both buffers are the
  // byte size rounded up to whole words.
  static futures::Async<GPUableBuffer> create(BoundDevice bound_device, uint64_t byte_size, StorageType requested,
                                              std::string debug_label);

  // Fills the staging buffer with `bytes` (mapping it through the polling thread, then unmapping it)
  // and records the copy of the whole buffer to the device buffer into `encoder`. Nothing is submitted.
  // The bytes are the CPU side, kept alive and unchanged by the caller until the future completes;
  // when they are no whole number of words they are copied and padded with zeros.
  static futures::Async<futures::Unit> upload(GPUableBuffer gpu, std::span<const std::byte> bytes,
                                              imp::CommandEncoder encoder);

  const BufferCell& staging_buffer() const { return staging_buffer_; }
  const BufferCell& device_buffer() const { return device_buffer_; }
  const BoundDevice& bound_device() const { return bound_device_; }
  StorageType storage_type() const { return storage_type_; }
  uint64_t gpu_size() const { return gpu_size_; }
  void fmt(platform::DebugFormatter& f) const;

 private:
  GPUableBuffer(BufferCell staging, BufferCell device, BoundDevice bound_device, StorageType type, uint64_t gpu_size)
      : staging_buffer_(std::move(staging)),
        device_buffer_(std::move(device)),
        bound_device_(std::move(bound_device)),
        storage_type_(type),
        gpu_size_(gpu_size) {}

  BufferCell staging_buffer_;
  BufferCell device_buffer_;
  BoundDevice bound_device_;
  StorageType storage_type_;
  uint64_t gpu_size_;
};

// Shared by a dynamic buffer, its render sides and the guards of frames in flight.
struct Shared {
  Multibuffer<MappableBuffer, GPUableBuffer> multibuffer;
  void fmt(platform::DebugFormatter& f) const;
};

using BufferGpuGuard = MultibufferGpuGuard<MappableBuffer, GPUableBuffer>;

// The frame's upload of a dynamic buffer: when the guard holds the tracker, the CPU side into the
// staging buffer and the copy to the device buffer recorded into `encoder`; otherwise nothing. The
// guard must outlive the returned future, and keeps the resource in GPU use until it is dropped.
futures::Async<futures::Unit> upload_if_dirty(const BufferGpuGuard& guard, imp::CommandEncoder encoder);

// The binding handle of a dynamic buffer; usable from any thread.
class RenderSide {
 public:
  RenderSide(std::string debug_label, std::shared_ptr<Shared> shared, size_t count)
      : debug_label_(std::move(debug_label)), shared_(std::move(shared)), count_(count) {}

  BufferGpuGuard acquire_gpu_guard() const;
  std::shared_ptr<DirtySender> dirty_receiver() const;
  const GPUableBuffer& gpu_buffer() const { return shared_->multibuffer.gpu(); }
  void fmt(platform::DebugFormatter& f) const;

 private:
  std::string debug_label_;
  std::shared_ptr<Shared> shared_;
  size_t count_;
};

// Builds the multibuffer of a dynamic buffer from its initial bytes; an empty one is a fatal stop
// ("Zero-sized buffers are not allowed").
futures::Async<std::shared_ptr<Shared>> create_dynamic_buffer_shared(BoundDevice bound_device, StorageType requested,
                                                                     std::string debug_label,
                                                                     std::vector<std::byte> initial);
[[noreturn]] void fatal_zero_sized_buffer(size_t byte_size);

// The bytes of `count` elements of `element_size` bytes each. A product that does not fit in size_t
// is a fatal stop ("buffer of {count} elements of {element_size} bytes is larger than the address
// space") before anything is allocated: a wrapped size would allocate a few bytes and be written
// far past them.
size_t element_byte_size(size_t count, size_t element_size);

// Element bytes in index order, from an initializer of element index -> element.
template <class T>
std::vector<std::byte> element_bytes(size_t count, const std::function<T(size_t)>& initializer) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::vector<std::byte> bytes(element_byte_size(count, sizeof(T)));
  for (size_t i = 0; i < count; ++i) {
    T element = initializer(i);
    std::memcpy(bytes.data() + i * sizeof(T), &element, sizeof(T));
  }
  return bytes;
}

template <class T>
class DynamicBuffer {
 public:
  static constexpr size_t kElementSize = sizeof(T);

  // More bytes than size_t counts (element_byte_size) stop before the initializer is called, and no
  // bytes ("Zero-sized buffers are not allowed") before any GPU work.
  static futures::Async<DynamicBuffer> create(BoundDevice bound_device, size_t count, StorageType storage_type,
                                              std::string debug_label, std::function<T(size_t)> initializer) {
    std::vector<std::byte> initial = element_bytes<T>(count, initializer);
    auto creating = create_dynamic_buffer_shared(std::move(bound_device), storage_type, debug_label,
                                                 std::move(initial));
    std::shared_ptr<Shared> shared = co_await creating;
    co_return DynamicBuffer(std::move(debug_label), std::move(shared), count);
  }

  CpuWriteFuture<MappableBuffer> access_write() const { return shared_->multibuffer.access_write(); }

  std::shared_ptr<RenderSide> render_side() const {
    return std::make_shared<RenderSide>(debug_label_, shared_, count_);
  }

  const std::string& debug_label() const { return debug_label_; }
  size_t count() const { return count_; }
  size_t byte_size() const { return count_ * kElementSize; }
  const std::shared_ptr<Shared>& shared() const { return shared_; }

 private:
  DynamicBuffer(std::string debug_label, std::shared_ptr<Shared> shared, size_t count)
      : debug_label_(std::move(debug_label)), shared_(std::move(shared)), count_(count) {}

  std::string debug_label_;
  std::shared_ptr<Shared> shared_;
  size_t count_;
};

}  // namespace frescoline
