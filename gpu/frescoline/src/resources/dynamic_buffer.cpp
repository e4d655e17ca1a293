/*
 * Implements a dynamic buffer as a CPU copy (MappableBuffer) and a GPU pair (GPUableBuffer) held
 * together in a Multibuffer inside Shared. GPUableBuffer owns a staging buffer for CPU writes and
 * a device buffer for binding. Creation reads the device limits, then creates the staging buffer,
 * then the device buffer, in that order. An upload fills the staging buffer and then records a
 * staging-to-device copy into a command encoder. RenderSide reaches the shared Multibuffer for GPU
 * guards and dirty notification.
 */
#include "frescoline/dynamic_buffer.hpp"

#include <string>
#include <utility>

#include "device/gpu_creation.hpp"
#include "device/staging_upload.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"
#include "resources/buffer_usage.hpp"

namespace frescoline {

void MappableBuffer::write(std::span<const std::byte> bytes, size_t offset) {
  // The offset is checked first so that `size - offset` cannot wrap; with 16 bytes, offset 12 and
  // 8 new bytes, 8 > 4 stops.
  if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset) platform::fatal("Write out of bounds");
  if (!bytes.empty()) std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
}

void MappableBuffer::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "MappableBuffer").field("debug_label", debug_label_).field("len", bytes_.size()).finish();
}

futures::Async<GPUableBuffer> GPUableBuffer::create(BoundDevice bound_device, uint64_t byte_size,
                                                    StorageType requested, std::string debug_label) {
  auto reading = read_device_limits(bound_device.device());
  imp::Limits limits = co_await reading;
  // The requested type is resolved against byte_size and the device's maximum uniform binding
  // size.
  StorageType resolved = resolve_storage_type(requested, byte_size, limits.max_uniform_buffer_binding_size);
  // The GPU size can differ from byte_size; upload pads to it.
  uint64_t size = gpu_buffer_size(byte_size);
  auto creating_staging = create_device_buffer(bound_device.device(), debug_label + kStagingSuffix, size,
                                               imp::BufferUsage::MapWrite | imp::BufferUsage::CopySrc);
  BufferCell staging = co_await creating_staging;
  auto creating_device =
      create_device_buffer(bound_device.device(), debug_label + kDeviceSuffix, size, device_buffer_usage(resolved));
  BufferCell device = co_await creating_device;
  co_return GPUableBuffer(std::move(staging), std::move(device), std::move(bound_device), resolved, size);
}

futures::Async<futures::Unit> GPUableBuffer::upload(GPUableBuffer gpu, std::span<const std::byte> bytes,
                                                    imp::CommandEncoder encoder) {
  std::optional<ferrybell::ContinuationFuture<futures::Unit>> filling;
  // A matching size lets the bytes be borrowed without a copy. Otherwise they are copied and
  // zero-padded to gpu_size_, so 10 bytes into a 12-byte buffer gain 2 zeros.
  if (bytes.size() == gpu.gpu_size_) {
    filling.emplace(upload_borrowed_to_staging_buffer(gpu.staging_buffer_, gpu.bound_device_, bytes));
  } else {
    std::vector<std::byte> padded(bytes.begin(), bytes.end());
    padded.resize(gpu.gpu_size_);  // the padding carries zeros
    filling.emplace(upload_to_staging_buffer(gpu.staging_buffer_, gpu.bound_device_, std::move(padded)));
  }
  co_await std::move(*filling);
  // Both cells are entered with staging outside and device inside; the copy is only recorded into
  // the encoder.
  gpu.staging_buffer_.with_sync([&](imp::Owned<imp::Buffer>& staging) {
    gpu.device_buffer_.with_sync([&](imp::Owned<imp::Buffer>& device) {
      imp::webgpu().command_encoder_copy_buffer_to_buffer(encoder, staging.get(), 0, device.get(), 0, gpu.gpu_size_);
    });
  });
  co_return futures::Unit{};
}

void GPUableBuffer::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "GPUableBuffer")
      .field("staging_buffer", staging_buffer_)
      .field("device_buffer", device_buffer_)
      .field("bound_device", bound_device_)
      .field("storage_type", storage_type_)
      .finish();
}

void Shared::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Shared").field("multibuffer", multibuffer).finish();
}

futures::Async<futures::Unit> upload_if_dirty(const BufferGpuGuard& guard, imp::CommandEncoder encoder) {
  const MappableBuffer* cpu = guard.cpu_side();
  // A guard without a CPU side uploads nothing.
  if (cpu == nullptr) co_return futures::Unit{};
  auto uploading = GPUableBuffer::upload(guard.gpu(), cpu->bytes(), encoder);
  co_await uploading;
  co_return futures::Unit{};
}

BufferGpuGuard RenderSide::acquire_gpu_guard() const { return shared_->multibuffer.acquire_gpu_guard(); }

std::shared_ptr<DirtySender> RenderSide::dirty_receiver() const { return shared_->multibuffer.tracker()->dirty(); }

void RenderSide::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "RenderSide").field("shared", *shared_).field("count", count_).finish();
}

futures::Async<std::shared_ptr<Shared>> create_dynamic_buffer_shared(BoundDevice bound_device, StorageType requested,
                                                                     std::string debug_label,
                                                                     std::vector<std::byte> initial) {
  // Empty data stops here, before any device work.
  if (initial.empty()) fatal_zero_sized_buffer(0);
  auto creating = GPUableBuffer::create(std::move(bound_device), initial.size(), requested, debug_label);
  GPUableBuffer gpu = co_await creating;
  co_return std::make_shared<Shared>(Shared{Multibuffer<MappableBuffer, GPUableBuffer>(
      MappableBuffer(debug_label, std::move(initial)), std::move(gpu), debug_label)});
}

size_t element_byte_size(size_t count, size_t element_size) {
  size_t byte_size = 0;
  // Overflow is checked instead of wrapping; on a 64-bit size_t, 2^62 elements of 8 bytes stop
  // here.
  if (__builtin_mul_overflow(count, element_size, &byte_size)) {
    platform::fatal("buffer of " + std::to_string(count) + " elements of " + std::to_string(element_size) +
                    " bytes is larger than the address space");
  }
  return byte_size;
}

void fatal_zero_sized_buffer(size_t byte_size) {
  // The size is compared as decimal text against "0"; the caller passes 0.
  platform::fatal_assert_ne(std::to_string(byte_size), "0", "Zero-sized buffers are not allowed");
}

}  // namespace frescoline
