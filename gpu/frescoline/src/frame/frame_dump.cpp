/*
 * Records copies of the colour and depth targets into CPU-mappable buffers. Later it maps those
 * buffers and, in the mapping callback, turns the rows into pixels, encodes a TGA image and writes
 * it to a file. The two paths differ only in their DumpKind, meaning the file prefix, the error
 * texts and the row-to-pixel converter. A DumpPayload carries everything a callback needs,
 * including its own buffer handle. A failed mapping, size check or file write stops the process
 * through platform::fatal.
 */
#include "frame/frame_dump.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "device/gpu_creation.hpp"
#include "diskwhisk/io_error.hpp"
#include "frescoline/gpu_handles.hpp"
#include "imp/buffer_mapping.hpp"
#include "imp/webgpu_library.hpp"
#include "marlpixel/readback_pixels.hpp"
#include "marlpixel/tga.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/retry_on_interrupt.hpp"
#include "platform/write_all.hpp"

namespace frescoline {
namespace {

using imp::Owned;

// With the 256-byte row padding, a 100-pixel-wide colour row of 400 bytes takes 512 bytes.
constexpr uint32_t kColourBytesPerPixel = 4;
// A 100-pixel-wide depth row of 200 bytes pads to 256.
constexpr uint32_t kDepthBytesPerPixel = 2;  // depth16unorm
// The buffer receives the GPU copy, then the CPU maps it for reading.
constexpr imp::BufferUsage kReadbackUsage = imp::BufferUsage::MapRead | imp::BufferUsage::CopyDst;

// What tells the colour dump and the depth dump apart once the rows are read back.
struct DumpKind {
  // Starts the file name, as in "frame_7.tga".
  const char* file_prefix;
  const char* map_failure;
  const char* write_failure;
  // Turns padded rows into one 32-bit pixel per texel, dropping the padding.
  std::vector<uint32_t> (*pixels)(std::span<const uint8_t> rows, uint32_t bytes_per_row, uint32_t width,
                                  uint32_t height);
};

constexpr DumpKind kColourDump{"frame_", "Failed to map framebuffer buffer", "Failed to write framebuffer dump",
                               marlpixel::colour_pixels};
constexpr DumpKind kDepthDump{"depth_", "Failed to map depth buffer", "Failed to write depth buffer dump",
                              marlpixel::depth_pixels};

// The library's report of a mapping that did not succeed.
struct BufferAsyncError {
  imp::MapAsyncStatus status;
  std::string message;

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugStruct(f, "BufferAsyncError")
        .field("status", static_cast<uint32_t>(status))
        .field("message", message)
        .finish();
  }
};

// Everything a mapping callback needs; it owns one handle to its buffer.
struct DumpPayload {
  // Points at one of the two constexpr kinds, so it stays valid however late the callback runs.
  const DumpKind* kind;
  // A copy of the cell, which keeps the buffer alive until the payload is dropped.
  BufferCell buffer;
  // Bytes to map: bytes_per_row * height, the whole buffer.
  uint64_t size;
  uint32_t bytes_per_row;
  uint32_t width;
  uint32_t height;
  uint32_t frame_number;
};

uint32_t readback_bytes_per_row(uint32_t width, uint32_t bytes_per_pixel) {
  // Empty when the padded pitch overflows 32 bits; that case is fatal here.
  std::optional<uint32_t> bytes_per_row = marlpixel::padded_bytes_per_row(width, bytes_per_pixel);
  if (!bytes_per_row) {
    platform::fatal("the rows of a frame dump " + std::to_string(width) + " pixels wide do not fit in 32 bits");
  }
  return *bytes_per_row;
}

BufferCell record_readback_copy(const DeviceCell& device, imp::CommandEncoder encoder, imp::Texture source,
                                const char* label, uint32_t bytes_per_row, uint32_t width, uint32_t height) {
  // The pitch is widened to 64 bits before the multiply, so pitch times height cannot wrap.
  BufferCell readback = create_device_buffer_now(device, label, uint64_t{bytes_per_row} * height, kReadbackUsage);
  readback.with_sync([&](Owned<imp::Buffer>& buffer) {
    imp::TexelCopyTextureInfo from;  // mip level 0, origin 0, all aspects
    from.texture = source;
    imp::TexelCopyBufferInfo to;
    to.buffer = buffer.get();
    to.layout.offset = 0;
    to.layout.bytes_per_row = bytes_per_row;
    // A single-layer copy (depth 1) needs no image stride.
    to.layout.rows_per_image = imp::kCopyStrideUndefined;
    imp::Extent3D extent{width, height, 1};
    // Only recorded: the copy runs when the encoder's commands are submitted, after whatever was
    // recorded before it.
    imp::webgpu().command_encoder_copy_texture_to_buffer(encoder, &from, &to, &extent);
  });
  return readback;
}

uint16_t image_side(uint32_t side, const char* name) {
  // write_tga takes 16-bit sides, so 65536 pixels or more is fatal rather than truncated.
  if (side > 0xFFFF) {
    platform::fatal(std::string("frame dump ") + name + " " + std::to_string(side) + " does not fit in 16 bits");
  }
  return static_cast<uint16_t>(side);
}

[[noreturn]] void fatal_io(const char* failure, int code) {
  platform::fatal(std::string(failure) + ": " + platform::debug_string(diskwhisk::IoError::from_errno(code)));
}

// The file is created or truncated, so an earlier dump with the same name is overwritten; the mode
// 0666 is further narrowed by the process umask.
void write_dump_file(const std::string& name, std::span<const uint8_t> bytes, const char* failure) {
  int fd = platform::retry_on_interrupt(
      [&] { return ::open(name.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666); });
  if (fd < 0) fatal_io(failure, errno);
  // errno is read right after the failing call, before anything else can change it.
  if (!platform::write_all(fd, std::as_bytes(bytes))) fatal_io(failure, errno);
  // Linux releases the descriptor even when close is interrupted; only a real error is a failure.
  if (::close(fd) != 0 && errno != EINTR) fatal_io(failure, errno);
}

void dump_mapped_buffer(DumpPayload payload, imp::MapAsyncStatus status, std::string_view message) {
  const DumpKind& kind = *payload.kind;
  // The library discarded the request (the device went away with it pending): nothing to write, and
  // the payload releases the buffer.
  if (status == imp::MapAsyncStatus::CallbackCancelled) return;
  if (status != imp::MapAsyncStatus::Success) {
    platform::fatal(std::string(kind.map_failure) + ": " +
                    platform::debug_string(BufferAsyncError{status, std::string(message)}));
  }
  const uint16_t width = image_side(payload.width, "width");
  const uint16_t height = image_side(payload.height, "height");
  // The conversion and the unmap both happen under the cell's lock, and the mapped span does not
  // outlive the mapping; only the converted copy leaves.
  std::vector<uint32_t> pixels = payload.buffer.with_sync([&](Owned<imp::Buffer>& buffer) {
    std::span<const std::byte> mapped = imp::mapped_bytes(buffer.get(), 0, payload.size);
    std::span<const uint8_t> rows(reinterpret_cast<const uint8_t*>(mapped.data()), mapped.size());
    std::vector<uint32_t> converted = kind.pixels(rows, payload.bytes_per_row, payload.width, payload.height);
    imp::webgpu().buffer_unmap(buffer.get());
    return converted;
  });
  // Encoding and writing happen after the lock is released.
  const std::vector<uint8_t> image = marlpixel::write_tga(width, height, pixels);
  write_dump_file(frame_dump_file_name(kind.file_prefix, payload.frame_number), image, kind.write_failure);
}

void request_dump_mapping(const DumpKind& kind, const BufferCell& buffer, uint32_t bytes_per_row, uint32_t width,
                          uint32_t height, uint32_t frame_number, const imp::PollTrigger& trigger) {
  // The same size the readback buffer was created with.
  const uint64_t size = uint64_t{bytes_per_row} * height;
  // Refused here, before the library sees the request, with the message a dump has always had.
  if (size == 0) platform::fatal("buffer slices can not be empty");
  // The payload copies the cell, so the request keeps the buffer alive even if the caller's
  // FrameDumpBuffers is gone before the callback runs.
  DumpPayload payload{&kind, buffer, size, bytes_per_row, width, height, frame_number};
  buffer.with_sync([&](Owned<imp::Buffer>& mapped) {
    imp::request_mapping(
        mapped.get(), imp::MapMode::Read, 0, size,
        [payload = std::move(payload)](imp::MapAsyncStatus status, std::string_view message) mutable {
          dump_mapped_buffer(std::move(payload), status, message);
        },
        trigger);
  });
}

}  // namespace

bool dump_framebuffer_enabled() {
  const char* value = std::getenv(kDumpFramebufferVariable);
  // Any other value, including "true" or "1 ", leaves dumps off.
  return value != nullptr && std::string_view(value) == "1";
}

FrameDumpBuffers record_frame_dump_copies(const DeviceCell& device, imp::CommandEncoder encoder, imp::Texture colour,
                                          imp::Texture depth, uint32_t width, uint32_t height) {
  FrameDumpBuffers buffers;
  buffers.width = width;
  buffers.height = height;
  // Each buffer has its own pitch: at width 100, 512 bytes for colour and 256 for depth.
  buffers.colour_bytes_per_row = readback_bytes_per_row(width, kColourBytesPerPixel);
  buffers.colour = record_readback_copy(device, encoder, colour, kDumpColourBufferLabel, buffers.colour_bytes_per_row,
                                        width, height);
  buffers.depth_bytes_per_row = readback_bytes_per_row(width, kDepthBytesPerPixel);
  buffers.depth = record_readback_copy(device, encoder, depth, kDumpDepthBufferLabel, buffers.depth_bytes_per_row,
                                       width, height);
  return buffers;
}

// buffers is taken by value; each request copies its cell into its payload, so nothing here needs
// to outlive the call.
void request_frame_dump_mappings(FrameDumpBuffers buffers, uint32_t frame_number, const imp::PollTrigger& trigger) {
  request_dump_mapping(kColourDump, buffers.colour, buffers.colour_bytes_per_row, buffers.width, buffers.height,
                       frame_number, trigger);
  request_dump_mapping(kDepthDump, buffers.depth, buffers.depth_bytes_per_row, buffers.width, buffers.height,
                       frame_number, trigger);
}

std::string frame_dump_file_name(const char* prefix, uint32_t frame_number) {
  return std::string(prefix) + std::to_string(frame_number) + ".tga";
}

}  // namespace frescoline
