/*
 * Tests frame dumps: the environment switch, the file names, the refusal of frames with no area,
 * and the TGA files written for a colour and a depth texture on an offscreen engine. A GPU test
 * draws nothing: it uploads colour texels, clears a depth texture in an empty render pass and
 * records copies of both into mappable buffers. It then submits and requests the mappings with the
 * engine's poll trigger. The files appear later on the polling thread, and read_dump waits for
 * them. Death tests cover a file that cannot be written and a width that does not fit in 16 bits.
 */
#include "frame/frame_dump.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/gpu_creation.hpp"
#include "dump_directory.hpp"
#include "frescoline/gpu_handles.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/channel.hpp"
#include "test_engine.hpp"

namespace frescoline {
namespace {

using imp::Owned;

using testing::kTgaPrefixBytes;
using testing::read_dump;
using testkit::ScopedEnvironment;
using testing::ScopedWorkingDirectory;
using testing::TgaImage;

TEST(FrameDumpSwitchTest, OnlyExactlyOneTurnsDumpsOn) {
  struct Case {
    const char* value;
    bool enabled;
  };
  // Only the exact string "1" turns dumps on; unset, empty, padded, other words and digits, and a
  // byte that is not text all leave them off.
  for (Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"true", false}, Case{"1 ", false},
                 Case{" 1", false}, Case{"11", false}, Case{"\xff", false}, Case{"1", true}}) {
    ScopedEnvironment environment(kDumpFramebufferVariable, c.value);
    // The failure message shows the value in quotes, or "unset" for a null value.
    EXPECT_EQ(dump_framebuffer_enabled(), c.enabled) << (c.value ? '"' + std::string(c.value) + '"' : "unset");
  }
}

TEST(FrameDumpFileNameTest, PrefixFrameNumberInDecimalAndExtension) {
  // Prefix, frame number in plain decimal without padding, up to the largest uint32_t, and ".tga".
  EXPECT_EQ(frame_dump_file_name("frame_", 1), "frame_1.tga");
  EXPECT_EQ(frame_dump_file_name("depth_", 1200), "depth_1200.tga");
  EXPECT_EQ(frame_dump_file_name("frame_", 4294967295u), "frame_4294967295.tga");
}

TEST(FrameDumpDeathTest, AZeroAreaFrameCannotBeMapped) {
  auto [sender, receiver] = platform::channel<imp::PollRequest>();
  // Nothing serves this channel; the refusal comes before any poll is requested.
  imp::PollTrigger trigger(std::move(sender));
  // Refused before the buffers are touched: these have none.
  FrameDumpBuffers no_width;
  no_width.height = 4;
  EXPECT_DEATH(request_frame_dump_mappings(no_width, 1, trigger), ": buffer slices can not be empty");
  FrameDumpBuffers no_height;
  no_height.colour_bytes_per_row = no_height.depth_bytes_per_row = 256;
  no_height.width = 4;
  EXPECT_DEATH(request_frame_dump_mappings(no_height, 1, trigger), ": buffer slices can not be empty");
}

// A depth16unorm texture cleared to `depth` by a render pass recorded into `encoder`.
TextureCell cleared_depth_texture(const BoundDevice& gpu, imp::CommandEncoder encoder, uint32_t width,
                                  uint32_t height, float depth) {
  const imp::WebGpu& api = imp::webgpu();
  imp::TextureDescriptor descriptor;
  // RenderAttachment lets the clear pass write the texture; CopySrc lets the dump copy read it.
  descriptor.usage = imp::TextureUsage::RenderAttachment | imp::TextureUsage::CopySrc;
  descriptor.size = imp::Extent3D{width, height, 1};
  descriptor.format = imp::TextureFormat::Depth16Unorm;
  TextureCell texture = gpu.device().with_sync([&](Owned<imp::Device>& device) {
    return TextureCell::create(Owned<imp::Texture>(api.device_create_texture(device.get(), &descriptor)));
  });
  texture.with_sync([&](Owned<imp::Texture>& depth_texture) {
    // A null descriptor asks for the texture's default view.
    Owned<imp::TextureView> view(api.texture_create_view(depth_texture.get(), nullptr));
    imp::RenderPassDepthStencilAttachment attachment;
    attachment.view = view.get();
    // Clear and store keep the cleared value in the texture, although the pass records no draw.
    attachment.depth_load_op = imp::LoadOp::Clear;
    attachment.depth_store_op = imp::StoreOp::Store;
    attachment.depth_clear_value = depth;
    imp::RenderPassDescriptor pass_descriptor;
    pass_descriptor.depth_stencil_attachment = &attachment;
    Owned<imp::RenderPassEncoder> pass(api.command_encoder_begin_render_pass(encoder, &pass_descriptor));
    // The pass is ended before the encoder is used for the dump copies.
    api.render_pass_end(pass.get());
  });
  return texture;
}

imp::Texture raw(const TextureCell& texture) {
  // The raw handle stays owned by the cell, so the cell must outlive every use of it.
  return texture.with_sync([](Owned<imp::Texture>& owned) { return owned.get(); });
}

struct DumpedFrame {
  uint32_t width;
  uint32_t height;
  float depth;
  // Depth 1.0 dumps as 0xFFFFFFFF and depth 0.0 as 0xFF000000: opaque, with every colour byte
  // taken from the depth.
  uint32_t grey_pixel;  // what the depth dump holds
  uint32_t frame_number;
};

class FrameDumpGpuTest : public ::testing::Test {
 protected:
  // Records the copies of a colour texture holding `colour` and a cleared depth texture, submits,
  // and asks for the mappings, as a port's frame does.
  void dump(const DumpedFrame& frame, std::vector<uint32_t> colour) {
    const BoundDevice& gpu = engine_.bound_device();
    // The sides are narrowed to uint16_t for the upload; the DumpedFrame cases stay far below
    // that.
    TextureCell colour_texture = futures::block_on(create_texture_with_data(
        gpu.device(), gpu.queue(), "dumped colour", static_cast<uint16_t>(frame.width),
        static_cast<uint16_t>(frame.height), false, imp::TextureUsage::CopySrc, std::move(colour)));
    Owned<imp::CommandEncoder> encoder = testing::new_encoder(gpu);
    TextureCell depth_texture = cleared_depth_texture(gpu, encoder.get(), frame.width, frame.height, frame.depth);
    // Recorded into the same encoder after the clear pass, so the copies read the cleared depth.
    FrameDumpBuffers buffers = record_frame_dump_copies(gpu.device(), encoder.get(), raw(colour_texture),
                                                        raw(depth_texture), frame.width, frame.height);
    testing::finish_and_submit(gpu, std::move(encoder));
    // The frame number picks the file names; the files are written later, on the polling thread.
    request_frame_dump_mappings(std::move(buffers), frame.frame_number, gpu.poll_trigger());
  }

  Engine engine_ = testing::offscreen_engine();
};

TEST_F(FrameDumpGpuTest, TheFilesHoldTheTexelsAndTheDepthWithoutRowPadding) {
  ScopedWorkingDirectory directory;
  // Width 100: 112 bytes of colour padding and 56 of depth padding per row; width 3: most of each row.
  for (DumpedFrame frame : {DumpedFrame{100, 3, 1.0f, 0xFFFFFFFFu, 1}, DumpedFrame{3, 2, 0.0f, 0xFF000000u, 2}}) {
    SCOPED_TRACE(std::to_string(frame.width) + " x " + std::to_string(frame.height));
    std::vector<uint32_t> colour(size_t{frame.width} * frame.height);
    // The top bit keeps alpha at 0x80 or above, while i * 0x010203 + 7 gives each texel different
    // channels: i = 1 gives 0x8001020A.
    for (size_t i = 0; i < colour.size(); ++i) colour[i] = 0x80000000u | static_cast<uint32_t>(i * 0x010203u + 7);
    dump(frame, colour);

    // 35 bytes of header and image ID, then 4 bytes per texel with no row padding.
    const size_t file_size = kTgaPrefixBytes + 4 * colour.size();
    TgaImage colour_file = read_dump(frame_dump_file_name("frame_", frame.frame_number));
    TgaImage depth_file = read_dump(frame_dump_file_name("depth_", frame.frame_number));
    ASSERT_EQ(colour_file.bytes.size(), file_size);
    ASSERT_EQ(depth_file.bytes.size(), file_size);
    for (const TgaImage* file : {&colour_file, &depth_file}) {
      // In TGA terms: an image ID of 17 bytes (35 - 18), type 2 for uncompressed true colour, and
      // 32 bits per pixel. Descriptor 0x28 means 8 alpha bits with the origin at the top left. The
      // 17 bytes after the 18-byte header are the ID.
      EXPECT_EQ(file->bytes[0], 17);
      EXPECT_EQ(file->bytes[2], 2);
      EXPECT_EQ(file->width, frame.width);
      EXPECT_EQ(file->height, frame.height);
      EXPECT_EQ(file->bytes[16], 32);
      EXPECT_EQ(file->bytes[17], 0x28);
      EXPECT_EQ(std::string(file->bytes.begin() + 18, file->bytes.begin() + 35), "tovenmarsh/marlpx");
    }
    EXPECT_EQ(colour_file.pixels, colour);
    // Every depth texel gives the same grey pixel, since the whole texture was cleared to one
    // value.
    EXPECT_EQ(depth_file.pixels, std::vector<uint32_t>(colour.size(), frame.grey_pixel));
  }
}

TEST_F(FrameDumpGpuTest, ADumpReplacesAnOlderFileOfTheSameName) {
  ScopedWorkingDirectory directory;
  // An older 10,000-byte file that the dump must replace.
  std::ofstream("frame_5.tga") << std::string(10'000, 'x');
  DumpedFrame frame{2, 2, 1.0f, 0xFFFFFFFFu, 5};
  dump(frame, {1, 2, 3, 4});
  // Truncated, not overwritten in place: exactly the new image's length.
  read_dump("depth_5.tga");
  TgaImage colour_file = read_dump("frame_5.tga");
  // 35 + 4 * 4 = 51 bytes; any leftover tail of the old file would make it longer.
  EXPECT_EQ(colour_file.bytes.size(), kTgaPrefixBytes + 16);
  EXPECT_EQ(colour_file.pixels, (std::vector<uint32_t>{1, 2, 3, 4}));
}

// Fatal stops on the polling thread: the child waits for them, at most 10 s.
void wait_for_the_fatal_stop() { std::this_thread::sleep_for(std::chrono::seconds(10)); }

TEST_F(FrameDumpGpuTest, AFileThatCannotBeWrittenIsFatal) {
  // With its working directory removed, the open fails with errno 2 (ENOENT). The pattern accepts
  // either file, since whichever dump is written first stops the child.
  EXPECT_DEATH(
      {
        ScopedWorkingDirectory directory;
        std::filesystem::remove(directory.path());  // the working directory is gone
        dump(DumpedFrame{4, 4, 1.0f, 0xFFFFFFFFu, 1}, std::vector<uint32_t>(16, 0xFF00FF00u));
        wait_for_the_fatal_stop();
      },
      "Failed to write (framebuffer|depth buffer) dump: IoError \\{ kind: \"Os\", code: 2, message: \"No such file or "
      "directory\" \\}");
}

// Colour rows of 4 bytes per texel and depth rows of 2 (Depth16Unorm) give a valid mapping. The
// width then fails only when it is written into the 16-bit field of the TGA header.
TEST_F(FrameDumpGpuTest, ASideOf65536PixelsIsFatalAtTheImageSize) {
  // Buffers made by hand: no texture can be that wide, but the mapping itself succeeds.
  EXPECT_DEATH(
      {
        const BoundDevice& gpu = engine_.bound_device();
        const auto usage = imp::BufferUsage::MapRead | imp::BufferUsage::CopyDst;
        FrameDumpBuffers buffers;
        buffers.width = 65536;
        buffers.height = 1;
        buffers.colour_bytes_per_row = 65536 * 4;
        buffers.depth_bytes_per_row = 65536 * 2;
        buffers.colour = create_device_buffer_now(gpu.device(), "wide colour", buffers.colour_bytes_per_row, usage);
        buffers.depth = create_device_buffer_now(gpu.device(), "wide depth", buffers.depth_bytes_per_row, usage);
        request_frame_dump_mappings(std::move(buffers), 1, gpu.poll_trigger());
        wait_for_the_fatal_stop();
      },
      "frame dump width 65536 does not fit in 16 bits");
}

}  // namespace
}  // namespace frescoline
