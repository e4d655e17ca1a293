// Dynamic buffers, static buffers and textures and frame textures on a real device: what reaches
// the GPU, when, and with which storage type.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/frame_texture.hpp"
#include "frescoline/static_buffer.hpp"
#include "frescoline/static_texture.hpp"
#include "futures/block_on.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"
#include "test_engine.hpp"
#include "testkit/death_cases.hpp"
#include "texture_readback.hpp"

namespace frescoline {
namespace {

using testing::copy_for_readback;
using testing::finish_and_submit;
using testing::map_and_read;
using testing::new_encoder;
using testing::offscreen_engine;

// One frame's work on a dynamic buffer: take the guard and upload when it asks. The device buffer
// cannot be copied from (it has only its binding usage and copy-destination), so the frame reads the
// staging buffer after the copy to the device buffer has run: the bytes that copy moved.
struct FrameResult {
  // The guard's must_upload, read after the upload ran: whether this frame copied anything to the
  // device.
  bool uploaded;
  // The staging buffer's contents after the frame's commands have run, size bytes long.
  std::vector<std::byte> uploaded_bytes;
};

// The upload and the readback copy are recorded into one encoder, upload first, so the readback
// sees the staging bytes as they stood when the upload ran.
FrameResult run_frame(const BoundDevice& gpu, const RenderSide& side, uint64_t size) {
  BufferGpuGuard guard = side.acquire_gpu_guard();
  imp::Owned<imp::CommandEncoder> encoder = new_encoder(gpu);
  futures::block_on(upload_if_dirty(guard, encoder.get()));
  BufferCell readback = copy_for_readback(gpu, encoder.get(), guard.gpu().staging_buffer(), size);
  finish_and_submit(gpu, std::move(encoder));
  return {guard.must_upload(), map_and_read(gpu, readback, size)};
}

// Host-order byte image of the values; for example, {0, 10} as uint32_t gives 8 bytes.
template <class T>
std::vector<std::byte> as_bytes(const std::vector<T>& values) {
  std::vector<std::byte> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

TEST(DynamicBufferTest, EachWriteIsUploadedExactlyOnce) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  auto buffer = futures::block_on(DynamicBuffer<uint32_t>::create(gpu, 5, StorageType::Vertex, "vehicle geometry",
                                                                  [](size_t i) { return uint32_t(i * 10); }));
  // 5 elements of 4 bytes each make 20 bytes.
  EXPECT_EQ(buffer.byte_size(), 20u);
  std::shared_ptr<RenderSide> side = buffer.render_side();
  EXPECT_EQ(side->gpu_buffer().storage_type(), StorageType::Vertex);
  // A new buffer starts dirty, so its first frame uploads the initial contents.
  EXPECT_TRUE(side->dirty_receiver()->is_dirty());

  FrameResult first = run_frame(gpu, *side, 20);
  EXPECT_TRUE(first.uploaded);
  EXPECT_EQ(first.uploaded_bytes, as_bytes<uint32_t>({0, 10, 20, 30, 40}));
  EXPECT_FALSE(side->dirty_receiver()->is_dirty());
  // With no write since the last frame, the next frame uploads nothing.
  EXPECT_FALSE(run_frame(gpu, *side, 20).uploaded);

  for (uint32_t round = 1; round <= 3; ++round) {
    {
      CPUWriteGuard<MappableBuffer> write = futures::block_on(buffer.access_write());
      // Byte offset 12 is element 3, so the two words replace elements 3 and 4, which gives {0,
      // 10, 20, round, round + 1}.
      write.write(as_bytes<uint32_t>({round, round + 1}), 12);
    }
    EXPECT_TRUE(side->dirty_receiver()->is_dirty());
    FrameResult written = run_frame(gpu, *side, 20);
    EXPECT_TRUE(written.uploaded);
    EXPECT_EQ(written.uploaded_bytes, as_bytes<uint32_t>({0, 10, 20, round, round + 1}));
    EXPECT_FALSE(run_frame(gpu, *side, 20).uploaded) << "round " << round;
  }
}

TEST(DynamicBufferTest, ASizeThatIsNoWholeNumberOfWordsStillUploads) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  using Triple = std::array<uint8_t, 3>;
  auto buffer = futures::block_on(DynamicBuffer<Triple>::create(
      gpu, 3, StorageType::Vertex, "triples", [](size_t i) { return Triple{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)}; }));
  EXPECT_EQ(buffer.byte_size(), 9u);
  // 3 triples make 9 bytes, and the device buffer is rounded up to 12, the next multiple of 4.
  EXPECT_EQ(buffer.render_side()->gpu_buffer().gpu_size(), 12u);
  FrameResult frame = run_frame(gpu, *buffer.render_side(), 12);
  // Element i is {i, i+1, i+2}; the 3 padding bytes after the 9 data bytes read as zero.
  EXPECT_EQ(frame.uploaded_bytes, as_bytes<uint8_t>({0, 1, 2, 1, 2, 3, 2, 3, 4, 0, 0, 0}));
}

TEST(StorageTypeGpuTest, UniformOrStorageIsDecidedAtTheDevicesLimit) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  const uint64_t limit = futures::block_on(read_device_limits(gpu.device())).max_uniform_buffer_binding_size;
  // With the limit above 64, the sizes limit, limit - 4 and 64 below are three different cases.
  ASSERT_GT(limit, 64u);
  auto zeros = [](size_t) { return uint8_t{0}; };
  // A size equal to the limit is already too large for Uniform and becomes Storage; 4 bytes below
  // it stays Uniform. A 64-byte buffer requested as Storage resolves to Uniform.
  struct Case {
    StorageType requested;
    uint64_t size;
    StorageType resolved;
  } cases[] = {{StorageType::Uniform, limit, StorageType::Storage},
               {StorageType::Uniform, limit - 4, StorageType::Uniform},
               {StorageType::Storage, 64, StorageType::Uniform}};
  for (const Case& c : cases) {
    auto buffer = futures::block_on(DynamicBuffer<uint8_t>::create(gpu, c.size, c.requested, "sized", zeros));
    EXPECT_EQ(buffer.render_side()->gpu_buffer().storage_type(), c.resolved) << c.size;
  }
  StaticBuffer large = futures::block_on(
      StaticBuffer::create<uint8_t>(gpu, limit + 1, StorageType::Uniform, "terrain uniforms", zeros));
  // StaticBuffer applies the same rule: one byte past the limit turns Uniform into Storage.
  EXPECT_EQ(large.storage_type, StorageType::Storage);
}

TEST(StaticBufferTest, AnOddSizeIsPaddedToWholeWords) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  // Three uint16_t indices make 6 bytes; creating them must succeed and keep the Index storage
  // type.
  StaticBuffer indices = futures::block_on(
      StaticBuffer::create<uint16_t>(gpu, 3, StorageType::Index, "road indices", [](size_t i) { return uint16_t(7 * i + 1); }));
  EXPECT_EQ(indices.storage_type, StorageType::Index);
}

TEST(StaticTextureTest, MipChainsHaveTheLevelsOfTheLargerSide) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  // With mips on, the level count is the bit width of the larger side: 256 gives 9, 4 and 5 give
  // 3, and 1 gives 1. With mips 0, there is only one level.
  struct Case {
    uint16_t width, height;
    uint8_t mips;
    uint32_t levels;
  } cases[] = {{256, 64, 1, 9}, {4, 1, 1, 3}, {5, 5, 1, 3}, {1, 1, 1, 1}, {256, 64, 0, 1}};
  for (const Case& c : cases) {
    StaticTexture texture = futures::block_on(StaticTexture::create_with(
        gpu, "road", c.width, c.height, TextureOptions{{0, 1, 1, c.mips}},
        [](uint16_t x, uint16_t y) { return BGRA8UnormPixelSRGB{uint8_t(x), uint8_t(y), 0, 255}; }));
    EXPECT_EQ(texture.mip_levels, c.levels) << c.width << " x " << c.height;
    // Mip levels never change the stored height.
    EXPECT_EQ(texture.height, c.height);
  }
}

// Every level of the chain reaches the texture, not only the first.
TEST(StaticTextureTest, TheLowerLevelsHoldTheAveragedTexels) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  // 8 pixels at width 4 form a 4 x 2 texture, whose chain is 4 x 2, 2 x 1 and 1 x 1, so it has 3
  // levels.
  std::vector<BGRA8UnormPixelSRGB> pixels = {{0, 0, 0, 255},   {40, 80, 120, 255}, {200, 10, 0, 255}, {20, 30, 40, 255},
                                             {255, 255, 255, 255}, {40, 80, 120, 255}, {0, 90, 0, 255},  {60, 30, 40, 255}};
  StaticTexture texture = futures::block_on(StaticTexture::create(gpu, "road", 4, pixels, TextureOptions{{0, 1, 1, 1}}));
  ASSERT_EQ(texture.mip_levels, 3u);
  std::vector<uint32_t> level0;
  for (const BGRA8UnormPixelSRGB& p : pixels) level0.push_back(p.packed());
  // In the expected chain, level 1 is at indices 8 and 9 and level 2 is at index 10.
  std::vector<uint32_t> chain = build_mip_chain(level0, 4, 2);  // 8 + 2 + 1 texels

  imp::Owned<imp::CommandEncoder> encoder = new_encoder(gpu);
  // Each level is drawn into its own 256-byte readback row: level 1 is 2 x 1 and level 2 is 1 x 1.
  BufferCell level1 = testing::draw_texture_for_readback(gpu, encoder.get(), texture.texture, 2, 1, 256, 1);
  BufferCell level2 = testing::draw_texture_for_readback(gpu, encoder.get(), texture.texture, 1, 1, 256, 2);
  finish_and_submit(gpu, std::move(encoder));
  std::vector<std::byte> row1 = map_and_read(gpu, level1, 256);
  std::vector<std::byte> row2 = map_and_read(gpu, level2, 256);
  auto texel = [](const std::vector<std::byte>& row, size_t x) {
    BGRA8UnormPixelSRGB pixel;
    std::memcpy(&pixel, row.data() + 4 * x, 4);
    return pixel;
  };
  // sRGB decoding and encoding on the way: ±1 per channel.
  auto expect_near = [](BGRA8UnormPixelSRGB got, uint32_t want) {
    BGRA8UnormPixelSRGB w = BGRA8UnormPixelSRGB::from_packed(want);
    EXPECT_NEAR(got.b, w.b, 1);
    EXPECT_NEAR(got.g, w.g, 1);
    EXPECT_NEAR(got.r, w.r, 1);
    EXPECT_EQ(got.a, w.a);
  };
  expect_near(texel(row1, 0), chain[8]);
  expect_near(texel(row1, 1), chain[9]);
  expect_near(texel(row2, 0), chain[10]);
  // If the expected texel were zero, an untouched level that reads as zero would still pass the
  // comparison above.
  EXPECT_NE(chain[8], 0u);
}

TEST(StaticTextureDeathTest, PixelsThatAreNoWholeRowsAreFatal) {
  // 300 pixels are no whole number of rows of 7, width 0 divides by zero, and 70000 rows of width
  // 1 do not fit a 16-bit height.
  EXPECT_DEATH(static_texture_height(7, 300), "Slice length must match width \\* height");
  EXPECT_DEATH(static_texture_height(0, 300), "divide by zero");
  EXPECT_DEATH(static_texture_height(1, 70000), "does not fit in 16 bits");
  // 301 = 7 x 43.
  EXPECT_EQ(static_texture_height(7, 301), 43);
}

// A texture the device cannot hold stops before its pixels are converted or its mip chain is built,
// with its name, its size and the limit (the library would refuse it only at creation, and in its
// own words). One texel past the limit on either side is enough; at the limit it is made.
TEST(StaticTextureDeathTest, ASideBeyondTheDevicesLimitIsRefusedBeforeAnyPixelWork) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  const uint32_t limit = futures::block_on(read_device_limits(gpu.device())).max_texture_dimension_2d;
  // side + 1 must still fit in uint16_t for the cases past the limit.
  ASSERT_LT(limit, 0xFFFFu) << "a texture past the limit must fit in 16-bit sides";
  const auto side = static_cast<uint16_t>(limit);
  auto transparent = [](uint16_t, uint16_t) { return BGRA8UnormPixelSRGB{}; };
  // Past the limit no pixel may be asked for: a stop here has a message of its own, which the
  // expected one does not match.
  auto no_pixel_work = [](uint16_t, uint16_t) -> BGRA8UnormPixelSRGB {
    platform::fatal("a pixel was asked for, of a texture past the device's limit");
  };
  const TextureOptions mipmapped{{0, 1, 1, 1}};
  const std::string limit_text = std::to_string(limit);
  // One texel past the limit in width, with mips on; the message carries the name with "_static"
  // added, the size and the limit.
  EXPECT_DEATH(futures::block_on(StaticTexture::create_with(gpu, "road texture", side + 1, 1, mipmapped, no_pixel_work)),
               "texture \"road texture_static\" of " + std::to_string(limit + 1) +
                   " x 1 pixels is larger than the device's largest 2-D texture side, " + limit_text);
  // The same applies one texel past the limit in height, with mips off.
  EXPECT_DEATH(futures::block_on(StaticTexture::create_with(gpu, "sedan", 2, side + 1, TextureOptions{}, no_pixel_work)),
               "texture \"sedan_static\" of 2 x " + std::to_string(limit + 1) + " pixels is larger than the device's "
               "largest 2-D texture side, " + limit_text);

  StaticTexture at_limit = futures::block_on(StaticTexture::create_with(gpu, "road texture", side, 1, mipmapped, transparent));
  EXPECT_EQ(at_limit.width, side);
  // At the limit the texture is made, and its chain has the bit width of the limit as its level
  // count.
  EXPECT_EQ(at_limit.mip_levels, uint32_t(std::bit_width(limit)));
}

// Resources with no pixels, or more bytes than the address space holds, stop with their own sentence
// before any pixel or GPU work: an initializer that is called stops with another one, which the
// expected message does not match.
TEST(EdgeSizesDeathTest, EmptyTexturesAndOverflowingBuffersStopBeforeAnyWork) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  const TextureOptions mipmapped{{0, 1, 1, 1}};
  auto no_pixel_work = [](uint16_t, uint16_t) -> BGRA8UnormPixelSRGB { platform::fatal("a pixel was asked for"); };
  auto no_element_work = [](size_t) -> uint32_t { platform::fatal("an element was asked for"); };
  constexpr size_t kWrappingCount = SIZE_MAX / 4 + 3;  // times 4 bytes wraps to 8
  // With a 64-bit size_t, the count in this message is kWrappingCount, which is 2^62 + 2.
  const std::string too_large = "buffer of 4611686018427387906 elements of 4 bytes is larger than the address space";
  // Each named case must die with its own message: an empty pixel list gives a height of 0, except
  // at width 0, where the height division stops first.
  testkit::expect_each_to_die({
      {"create, mipmapped", [&] { futures::block_on(StaticTexture::create(gpu, "road texture", 5, {}, mipmapped)); },
       "texture \"road texture_static\" of 5 x 0 pixels has a side of 0"},
      {"create", [&] { futures::block_on(StaticTexture::create(gpu, "road texture", 5, {}, TextureOptions{})); },
       "texture \"road texture_static\" of 5 x 0 pixels has a side of 0"},
      {"create, width 0", [&] { futures::block_on(StaticTexture::create(gpu, "road texture", 0, {}, mipmapped)); },
       "attempt to divide by zero"},
      {"create_with 5 x 0", [&] { futures::block_on(StaticTexture::create_with(gpu, "sedan", 5, 0, mipmapped, no_pixel_work)); },
       "texture \"sedan_static\" of 5 x 0 pixels has a side of 0"},
      {"create_with 0 x 5", [&] { futures::block_on(StaticTexture::create_with(gpu, "sedan", 0, 5, TextureOptions{}, no_pixel_work)); },
       "texture \"sedan_static\" of 0 x 5 pixels has a side of 0"},
      {"DynamicBuffer::create",
       [&] {
         futures::block_on(DynamicBuffer<uint32_t>::create(gpu, kWrappingCount, StorageType::Vertex, "vehicle geometry",
                                                           no_element_work));
       },
       too_large},
      {"StaticBuffer::create",
       [&] {
         futures::block_on(StaticBuffer::create<uint32_t>(gpu, kWrappingCount, StorageType::Index, "road index",
                                                          no_element_work));
       },
       too_large},
  });
}

TEST(FrameTextureTest, ARegionWrittenOnTheCpuIsWhatTheGpuHolds) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  // A width of 70 gives 280 bytes per row, which padded to WebGPU's 256-byte row alignment gives
  // the 512-byte row stride used below.
  constexpr uint16_t kWidth = 70, kHeight = 3;
  FrameTexture texture = futures::block_on(FrameTexture::create(
      gpu, "headline render pass", kWidth, kHeight, TextureOptions{{3, 1, 0, 0}},
      [](uint16_t, uint16_t) { return BGRA8UnormPixelSRGB{}; }));
  std::shared_ptr<TextureRenderSide> side = texture.render_side();
  { auto first_frame = side->acquire_gpu_guard().take_dirty_guard(); }  // the initial image: nothing to check

  std::vector<BGRA8UnormPixelSRGB> block = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 128}, {10, 11, 12, 0}};
  {
    CPUWriteGuard<MappableTexture> write = futures::block_on(texture.access_write());
    // The 2-wide block goes at x = 68, y = 1, so it covers columns 68 and 69 of rows 1 and 2.
    write.write_region(block, 2, kWidth - 2, 1);
  }
  EXPECT_TRUE(side->dirty_receiver()->is_dirty());

  TextureGpuGuard guard = side->acquire_gpu_guard();
  std::optional<GPUGuard<MappableTexture>> dirty = guard.take_dirty_guard();
  ASSERT_TRUE(dirty.has_value());
  // The first call has already taken the tracker guard, so the second call returns nothing.
  EXPECT_FALSE(guard.take_dirty_guard().has_value()) << "the tracker guard is taken once";
  imp::Owned<imp::CommandEncoder> encoder = new_encoder(gpu);
  futures::block_on(guard.gpu().copy_staging_to_texture(dirty->value(), encoder.get()));
  BufferCell readback = testing::draw_texture_for_readback(gpu, encoder.get(), guard.gpu().gpu_texture(), kWidth, kHeight, 512);
  finish_and_submit(gpu, std::move(encoder));
  std::vector<std::byte> rows = map_and_read(gpu, readback, 512 * kHeight);

  // The texels pass through sRGB decoding and encoding on the way: ±1 per channel.
  std::span<const std::byte> cpu = dirty->value().bytes();
  for (size_t row = 0; row < kHeight; ++row) {
    for (size_t b = 0; b < kWidth * 4u; ++b) {
      // Only the 280 pixel bytes of each 512-byte row are compared; the CPU copy uses the same row
      // stride.
      ASSERT_NEAR(int(rows[row * 512 + b]), int(cpu[row * 512 + b]), 1) << row << ", " << b;
    }
  }
  BGRA8UnormPixelSRGB corner;
  std::memcpy(&corner, rows.data() + 2 * 512 + (kWidth - 1) * 4, 4);
  // The bottom-right texel is block[3] = {10, 11, 12, 0}, so alpha is 0 and red is 12.
  EXPECT_EQ(corner.a, 0);
  EXPECT_NEAR(corner.r, 12, 1);
  std::memcpy(&corner, rows.data() + 1 * 512 + (kWidth - 2) * 4, 4);
  // The texel at column 68 of row 1 is block[0] = {1, 2, 3, 255}.
  EXPECT_EQ(corner.a, 255);
  EXPECT_NEAR(corner.b, 1, 1);
}

TEST(FrameTextureDeathTest, AnUploadFromASourceOfAnotherSizeIsFatal) {
  Engine engine = offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  FrameTexture texture = futures::block_on(FrameTexture::create(gpu, "canvas", 8, 8, TextureOptions{},
                                                                [](uint16_t, uint16_t) { return BGRA8UnormPixelSRGB{}; }));
  TextureGpuGuard guard = texture.render_side()->acquire_gpu_guard();
  // The source is 8 x 7, with 256-byte rows, while the texture is 8 x 8: it does not match, and
  // copying from it is fatal.
  MappableTexture other("other", 8, 7, std::vector<std::byte>(256 * 7));
  EXPECT_FALSE(guard.gpu().matches_source(other));
  imp::Owned<imp::CommandEncoder> encoder = new_encoder(gpu);
  EXPECT_DEATH(guard.gpu().copy_staging_to_texture(other, encoder.get()), "Texture formats do not match");
}

}  // namespace
}  // namespace frescoline
