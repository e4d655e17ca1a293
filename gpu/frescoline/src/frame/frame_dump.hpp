#pragma once
// Frame dumps, a debugging aid: with FL_DUMP_FRAMEBUFFER set to exactly "1" when a port is made, every
// frame the port renders is written to the current working directory as frame_N.tga (the colour
// target as rendered) and depth_N.tga (the depth buffer as an opaque grey image), N being the port's
// frame counter after that frame (the first frame is 1).
//
// The port render records two texture-to-buffer copies after its render pass (the readback buffers
// "dump framebuffer" and "dump depth buffer", rows padded to 256 bytes) and, once the frame is
// submitted and presented, asks for both mappings. The mapping callbacks run on the device-polling
// thread: they convert the rows into pixels, encode a TGA image and write the file.

#include <cstdint>
#include <string>

#include "frescoline/gpu_objects.hpp"
#include "imp/poll_trigger.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline {

inline constexpr const char* kDumpFramebufferVariable = "FL_DUMP_FRAMEBUFFER";
inline constexpr const char* kDumpColourBufferLabel = "dump framebuffer";
inline constexpr const char* kDumpDepthBufferLabel = "dump depth buffer";

// True only when FL_DUMP_FRAMEBUFFER holds exactly "1".
bool dump_framebuffer_enabled();

// The readback buffers of one frame, with their row pitch and the image size.
struct FrameDumpBuffers {
  BufferCell colour;
  uint32_t colour_bytes_per_row = 0;
  BufferCell depth;
  uint32_t depth_bytes_per_row = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Makes the two readback buffers and records the copies of `colour` (4 bytes per pixel) and `depth`
// (depth16unorm) into `encoder`. Both textures need copy-source usage.
FrameDumpBuffers record_frame_dump_copies(const DeviceCell& device, imp::CommandEncoder encoder, imp::Texture colour,
                                          imp::Texture depth, uint32_t width, uint32_t height);

// Maps both buffers for reading, colour first, each request followed by a trigger of the polling
// thread. The callbacks write frame_{frame_number}.tga and depth_{frame_number}.tga; a failed mapping
// or write is a fatal stop. A zero-area frame is a fatal stop ("buffer slices can not be empty"). A
// mapping the library cancels (the device went away with it pending) writes nothing.
void request_frame_dump_mappings(FrameDumpBuffers buffers, uint32_t frame_number, const imp::PollTrigger& trigger);

// "frame_" or "depth_" (the prefix), N in decimal, ".tga".
std::string frame_dump_file_name(const char* prefix, uint32_t frame_number);

}  // namespace frescoline
