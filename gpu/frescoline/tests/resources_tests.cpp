// The CPU halves of the middleware's resources: storage types, buffer writes, frame texture regions,
// mip chains, software textures, bind styles, grids and the fixed-capacity vector.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "benchkit/heap_allocations.hpp"
#include "frescoline/bind_style.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/frame_texture.hpp"
#include "frescoline/software_texture.hpp"
#include "frescoline/stable_address_vec.hpp"
#include "frescoline/storage_type.hpp"
#include "frescoline/texture_pixels.hpp"
#include "frescoline/vertex_layout.hpp"
#include "futures/block_on.hpp"
#include "testkit/death_cases.hpp"

namespace frescoline {
namespace {

// The limit passed in is 65536 bytes. A Uniform request of exactly 65536 already resolves to
// Storage, so sizes at the limit count as too large. A small Storage request resolves down to
// Uniform. Vertex and Index requests keep their type at any size.
TEST(StorageTypeTest, UniformAndStorageAreDecidedAtTheUniformBindingLimit) {
  struct Case {
    StorageType requested;
    uint64_t size;
    StorageType resolved;
  } cases[] = {
      {StorageType::Uniform, 65535, StorageType::Uniform}, {StorageType::Uniform, 65536, StorageType::Storage},
      {StorageType::Storage, 64, StorageType::Uniform},    {StorageType::Storage, 70000, StorageType::Storage},
      {StorageType::Vertex, 1 << 20, StorageType::Vertex}, {StorageType::Index, 2, StorageType::Index},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_storage_type(c.requested, c.size, 65536), c.resolved)
        << storage_type_name(c.requested) << " of " << c.size;
  }
  // gpu_buffer_size rounds up to a multiple of 4, with 4 as the smallest result: 9 becomes 12, 1
  // becomes 4, and 8 stays 8.
  EXPECT_EQ(gpu_buffer_size(8), 8u);
  EXPECT_EQ(gpu_buffer_size(9), 12u);
  EXPECT_EQ(gpu_buffer_size(1), 4u);
}

// Converts each int to one byte, in order, to build inputs and expected contents.
std::vector<std::byte> bytes_of(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (int v : values) bytes.push_back(static_cast<std::byte>(v));
  return bytes;
}

TEST(MappableBufferTest, AWriteMayEndExactlyAtTheEnd) {
  MappableBuffer buffer("selected", std::vector<std::byte>(8));
  // Offset 5 plus 3 bytes ends at 8, the buffer's size. The five bytes before the write stay zero.
  buffer.write(bytes_of({1, 2, 3}), 5);
  EXPECT_EQ(std::vector<std::byte>(buffer.bytes().begin(), buffer.bytes().end()), bytes_of({0, 0, 0, 0, 0, 1, 2, 3}));
}

TEST(MappableBufferDeathTest, AWritePastTheEndIsFatal) {
  MappableBuffer buffer("selected", std::vector<std::byte>(8));
  // Offset 6 plus 3 bytes reaches 9, one past the end.
  EXPECT_DEATH(buffer.write(bytes_of({1, 2, 3}), 6), "Write out of bounds");
  // An offset of SIZE_MAX plus one byte wraps past zero when added. It must still be refused.
  EXPECT_DEATH(buffer.write(bytes_of({1}), SIZE_MAX), "Write out of bounds");
}

TEST(DynamicBufferDeathTest, AZeroSizedBufferIsFatal) {
  EXPECT_DEATH(fatal_zero_sized_buffer(0), "Zero-sized buffers are not allowed");
}

// The pitch is 4 bytes per pixel rounded up to 256. For example, 100 pixels are 400 bytes, which
// rounds to 512, and 65 pixels are 260 bytes, which also rounds to 512.
TEST(FrameTextureTest, RowsArePaddedTo256Bytes) {
  EXPECT_EQ(frame_texture_pitch(100), 512u);
  EXPECT_EQ(frame_texture_pitch(64), 256u);
  EXPECT_EQ(frame_texture_pitch(65), 512u);
  EXPECT_EQ(frame_texture_pitch(1), 256u);
}

MappableTexture blank_texture(uint16_t width, uint16_t height) {
  // The byte count is multiplied in size_t, and every byte starts at zero.
  return MappableTexture("canvas", width, height, std::vector<std::byte>(size_t{frame_texture_pitch(width)} * height));
}

std::vector<BGRA8UnormPixelSRGB> numbered(size_t count) {
  std::vector<BGRA8UnormPixelSRGB> pixels;
  // Pixel i packs full alpha with i + 1, so each written pixel is nonzero and distinct from the
  // zeroed background.
  for (size_t i = 0; i < count; ++i) pixels.push_back(BGRA8UnormPixelSRGB::from_packed(0xFF000000u | (i + 1)));
  return pixels;
}

TEST(FrameTextureTest, ARegionLandsRowByRowAtItsPlaceAndNothingElseChanges) {
  MappableTexture texture = blank_texture(70, 4);
  texture.write_region(numbered(6), 3, 67, 2);  // 3 x 2 at the right edge, bottom two rows
  for (uint16_t y = 0; y < 4; ++y) {
    for (uint16_t x = 0; x < 70; ++x) {
      // The expected value is the source's row-major index plus one. For example, pixel (68, 3) is
      // source row 1, column 1, giving index 4 and value 5.
      uint32_t expected = (x >= 67 && y >= 2) ? 0xFF000000u | ((y - 2) * 3 + (x - 67) + 1) : 0;
      ASSERT_EQ(texture.pixel(x, y).packed(), expected) << x << ", " << y;
    }
  }
  // The padding after each row's 280 bytes stays untouched.
  for (size_t row = 0; row < 4; ++row) {
    // A 70-pixel row uses 280 bytes and pads to a 512-byte pitch, so row r starts at r * 512.
    for (size_t b = 280; b < 512; ++b) ASSERT_EQ(texture.bytes()[row * 512 + b], std::byte{0});
  }
}

TEST(FrameTextureDeathTest, RegionChecksNameTheirValues) {
  MappableTexture texture = blank_texture(8, 4);
  // A zero width is refused before the pixel count is divided by it.
  EXPECT_DEATH(texture.write_region(numbered(4), 0, 0, 0), "Source width must be greater than 0");
  // 10 pixels cannot form whole rows of 3.
  EXPECT_DEATH(texture.write_region(numbered(10), 3, 0, 0), "Data length \\(10\\) must be divisible by source width \\(3\\)");
  texture.write_region(numbered(8), 8, 0, 0);  // exactly as wide as the texture
  // 1 + 8 overshoots the width of 8 by one.
  EXPECT_DEATH(texture.write_region(numbered(8), 8, 1, 0),
               "Destination region exceeds texture width: dst_x\\(1\\) \\+ src_width\\(8\\) > texture_width\\(8\\)");
  // 8 pixels at width 4 make 2 rows, and 3 + 2 overshoots the height of 4.
  EXPECT_DEATH(texture.write_region(numbered(8), 4, 0, 3),
               "Destination region exceeds texture height: dst_y\\(3\\) \\+ src_height\\(2\\) > texture_height\\(4\\)");
}

// Packs a grey with all three colour channels equal and alpha defaulting to 255.
uint32_t grey(uint8_t v, uint8_t a = 255) { return BGRA8UnormPixelSRGB{v, v, v, a}.packed(); }

// Each level halves both sides, rounding down, with each side kept at least 1, until 1 x 1. For
// example, 5 x 5 goes to 2 x 2 and then 1 x 1, which is 25 + 4 + 1 texels.
TEST(MipChainTest, LevelsHalveDownToOneTexel) {
  struct Case {
    uint16_t width, height;
    size_t texels;  // all levels together
  } cases[] = {{1, 1, 1}, {4, 1, 4 + 2 + 1}, {5, 5, 25 + 4 + 1}, {256, 64, 256 * 64 + 128 * 32 + 64 * 16 + 32 * 8 + 16 * 4 + 8 * 2 + 4 + 2 + 1}};
  for (const Case& c : cases) {
    std::vector<uint32_t> level0(size_t{c.width} * c.height, grey(10));
    EXPECT_EQ(build_mip_chain(level0, c.width, c.height).size(), c.texels) << c.width << " x " << c.height;
    EXPECT_EQ(mip_chain_texels(c.width, c.height), c.texels) << c.width << " x " << c.height;
  }
  // A side of 0 counts as 1 beside a longer one; only 0 x 0 has no texels.
  EXPECT_EQ(mip_chain_texels(0, 5), 5u + 2 + 1);
  EXPECT_EQ(mip_chain_texels(0, 0), 0u);
}

// Growing the chain level by level copies the levels above again each time (gigabytes for a large
// texture); the chain is one allocation of its final size.
TEST(MipChainTest, TheWholeChainIsOneAllocation) {
  for (auto [width, height] : {std::pair<uint16_t, uint16_t>{1024, 256}, {3, 700}, {1, 1}}) {
    std::vector<uint32_t> level0(size_t{width} * height, grey(10));
    const uint64_t before = benchkit::heap_allocations();
    std::vector<uint32_t> chain = build_mip_chain(level0, width, height);
    // Only the chain's single buffer is allocated. Capacity equal to size shows that no spare room
    // was reserved.
    EXPECT_EQ(benchkit::heap_allocations() - before, 1u) << width << " x " << height;
    EXPECT_EQ(chain.capacity(), chain.size()) << width << " x " << height;
  }
}

TEST(MipChainTest, AveragesTwoByTwoBlocksPerChannelRepeatingASingleTexelSide) {
  // 4 x 1: each level-1 texel averages two distinct texels, each counted twice.
  std::vector<uint32_t> row = {grey(0), grey(255), grey(100), grey(201)};
  std::vector<uint32_t> chain = build_mip_chain(row, 4, 1);
  // Level 1 is (0+0+255+255)/4 = 127 and (100+100+201+201)/4 = 150, with remainders dropped. Level
  // 2 is (127+127+150+150)/4 = 138.
  EXPECT_EQ(chain, (std::vector<uint32_t>{grey(0), grey(255), grey(100), grey(201), grey(127), grey(150), grey(138)}));

  // The Part's four texels: black, black, white, white average to 127.
  std::vector<uint32_t> square = {grey(0), grey(0), grey(255), grey(255)};
  EXPECT_EQ(build_mip_chain(square, 2, 2).back(), grey(127));

  // 5 x 5: column 4 and row 4 do not reach level 1.
  std::vector<uint32_t> five(25, grey(40));
  // Row 4 and column 4 get a distinct colour. Level 1 is 2 x 2 and averages only rows and columns
  // 0 to 3, so that colour must never appear beyond level 0.
  for (int i = 0; i < 5; ++i) five[4 * 5 + i] = five[i * 5 + 4] = BGRA8UnormPixelSRGB{255, 0, 0, 0}.packed();
  chain = build_mip_chain(five, 5, 5);
  ASSERT_EQ(chain.size(), 30u);
  EXPECT_EQ(std::vector<uint32_t>(chain.begin() + 25, chain.end()), std::vector<uint32_t>(5, grey(40)));

  // Channels are averaged separately, remainders dropped.
  std::vector<uint32_t> mixed = {0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du};
  // The lowest channel gives (1+5+9+13)/4 = 7, and the next ones give 8 and 9. The top channel
  // gives (4+8+12+16)/4 = 10, or 0x0A.
  EXPECT_EQ(build_mip_chain(mixed, 2, 2).back(), 0x0A090807u);
}

TEST(MipChainDeathTest, APixelCountOtherThanTheSidesIsFatal) {
  std::vector<uint32_t> pixels(300);
  // 7 * 42 is 294 texels, but 300 are given.
  EXPECT_DEATH(build_mip_chain(pixels, 7, 42), "Slice length must match width \\* height");
}

TEST(SoftwareTextureTest, TexelsComeFromTheirColumnAndRow) {
  // Each texel is x + 100y, so its value identifies its column and row. The expected size is 7 * 5
  // = 35.
  auto texture = futures::block_on(SoftwareTexture<float>::create_with(
      7, 5, [](uint16_t x, uint16_t y) { return static_cast<float>(x) + 100.0f * static_cast<float>(y); }));
  ASSERT_EQ(texture.texels().size(), 35u);
  for (uint16_t y = 0; y < 5; ++y) {
    for (uint16_t x = 0; x < 7; ++x) EXPECT_EQ(texture.view().texel(x, y), x + 100.0f * y);
  }
}

TEST(SoftwareTextureDeathTest, ReadingOutsideOrAZeroWidthIsFatal) {
  auto texture = futures::block_on(SoftwareTexture<float>::create_with(3, 2, [](uint16_t, uint16_t) { return 1.0f; }));
  // The valid columns are 0 to 2 and the valid rows are 0 to 1, so column 3 and row 2 each fall
  // one past the edge.
  EXPECT_DEATH(texture.view().texel(3, 0), "assertion failed: index.x < self.width && index.y < self.height");
  EXPECT_DEATH(texture.view().texel(0, 2), "assertion failed");
  // A zero width is fatal at creation.
  EXPECT_DEATH(futures::block_on(SoftwareTexture<float>::create_with(0, 2, [](uint16_t, uint16_t) { return 1.0f; })),
               "divisor of zero");
}

TEST(BindStyleTest, EntriesKeepTheirStageAndDynamicKind) {
  BindStyle style;
  style.bind_camera_matrix(BindSlot{0}, BindStage::Vertex);
  // A texture bound with a sampler slot adds two entries, the texture at 11 and a sampler at 12.
  // Together with the camera, that makes three entries.
  style.bind_static_texture(BindSlot{11}, BindStage::Fragment, nullptr, BindSlot{12});
  ASSERT_EQ(style.entries().size(), 3u);
  EXPECT_TRUE(style.find(BindSlot{0})->resource.is_dynamic());
  EXPECT_EQ(style.find(BindSlot{0})->stage, BindStage::Vertex);
  const BindEntry* texture = style.find(BindSlot{11});
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(std::get<BoundResource::StaticTexture>(texture->resource.kind).with_sampler);
  EXPECT_TRUE(std::holds_alternative<BoundResource::Sampler>(style.find(BindSlot{12})->resource.kind));
  // The sampler entry takes the texture's stage and is static.
  EXPECT_EQ(style.find(BindSlot{12})->stage, BindStage::Fragment);
  EXPECT_FALSE(style.find(BindSlot{12})->resource.is_dynamic());
  // Three fields give a stride of 12 bytes, which is 4 bytes per field.
  EXPECT_EQ(VertexLayout().add_field("x").add_field("y").add_field("z").array_stride(), 12u);
}

TEST(BindStyleDeathTest, ATakenSlotIsFatalAndNamed) {
  BindStyle style;
  style.bind_static_texture(BindSlot{11}, BindStage::Fragment, nullptr, BindSlot{12});
  // Slot 12 was taken by the sampler that the texture call added, not by a direct bind.
  EXPECT_DEATH(style.bind_camera_matrix(BindSlot{12}, BindStage::Vertex),
               "Already bound to slot BindSlot \\{ pass_index: 12 \\}");
  // The texture slot is free, the sampler slot is not: the message names the sampler slot.
  EXPECT_DEATH(style.bind_static_texture(BindSlot{13}, BindStage::Fragment, nullptr, BindSlot{11}),
               "Already bound to slot BindSlot \\{ pass_index: 11 \\}");
}

// A 3 x 2 grid of vertices has 2 quads of 6 indices each. Quad 0 uses corners 0, 1, 3 and 4 as
// triangles (0, 3, 1) and (1, 3, 4).
TEST(GridTest, IndicesWalkQuadsAsTwoTriangles) {
  EXPECT_EQ(grid_index_count(2, 2), 6u);
  EXPECT_EQ(grid_index_count(3, 2), 12u);
  std::vector<uint32_t> indices;
  for (uint32_t k = 0; k < 12; ++k) indices.push_back(grid_index(3, 2, k));
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}));
  // grid_vertex_position(2, 2, i) accepts indices 0 to 8, laid out 3 x 3: 8 is (2, 2), 4 is (1,
  // 1), and 9 is refused below.
  EXPECT_EQ(grid_vertex_position(2, 2, 8), (GridPosition{2, 2}));
  EXPECT_EQ(grid_vertex_position(2, 2, 4), (GridPosition{1, 1}));
}

TEST(GridDeathTest, OutsideTheGridIsFatal) {
  // A grid that is one vertex wide has no quads.
  EXPECT_DEATH(grid_index_count(1, 5), "Invalid geometry");
  EXPECT_DEATH(grid_vertex_position(2, 2, 9), "Index out of bounds");
  EXPECT_DEATH(grid_index(3, 2, 13), "Index out of bounds");  // a corner on the row below the grid
  EXPECT_DEATH(grid_index(3, 2, 24), "Index out of bounds");  // a quad row below the grid
  // A grid that is one vertex wide fails on a division.
  EXPECT_DEATH(grid_index(1, 2, 0), "divisor of zero");
}

// Sizes at the edges of what these helpers can serve: each is refused with its own sentence before
// it reads or writes outside its memory, or returns a wrapped number.
TEST(EdgeSizesDeathTest, WhatCannotBeServedStopsBeforeAnyWork) {
  // This element maker is never reached, because the size is refused before any element is made.
  auto zero = [](size_t) { return uint32_t{0}; };
  // Each case pairs a label and a call with the message its death must carry.
  testkit::expect_each_to_die({
      {"build_mip_chain({}, 5, 0)", [] { build_mip_chain({}, 5, 0); },
       "no mip chain can be averaged from an empty level 0 of 5 x 0 texels"},
      {"build_mip_chain({}, 0, 2)", [] { build_mip_chain({}, 0, 2); },
       "no mip chain can be averaged from an empty level 0 of 0 x 2 texels"},
      {"element_bytes<uint32_t>(SIZE_MAX / 4 + 3)", [&] { element_bytes<uint32_t>(SIZE_MAX / 4 + 3, zero); },
       "buffer of 4611686018427387906 elements of 4 bytes is larger than the address space"},
      {"MappableTexture with no bytes", [] { MappableTexture("t", 4, 4, {}); },
       "frame texture \"t\" of 4 x 4 pixels needs 1024 bytes (rows of 256), not 0"},
      {"MappableTexture with a byte too many", [] { MappableTexture("t", 4, 4, std::vector<std::byte>(1025)); },
       "frame texture \"t\" of 4 x 4 pixels needs 1024 bytes (rows of 256), not 1025"},
      {"grid_index_count(65536, 65536)", [] { grid_index_count(65536, 65536); }, "attempt to multiply with overflow"},
      // Row 1, column 700,000,000 of a grid 4,000,000,000 vertices wide: past 32 bits.
      {"grid_index(4e9, 2, k)", [] { grid_index(4'000'000'000u, 2, 6 * 700'000'000u + 1); },
       "attempt to add with overflow"},
  });

  // Nothing to average: no chain, or level 0 alone.
  EXPECT_TRUE(build_mip_chain({}, 0, 0).empty());
  EXPECT_TRUE(build_mip_chain({}, 1, 0).empty());
  // The largest results that fit are given whole.
  EXPECT_EQ(grid_index_count(2, 715'827'883), 4'294'967'292u);
  // Index 5 of quad 147,483,647 is quad + width + 1 = 4,147,483,648, which still fits in 32 bits.
  // Quad 700,000,000 above reaches 4.7 billion and does not fit.
  EXPECT_EQ(grid_index(4'000'000'000u, 2, 6 * 147'483'647u + 5), 4'147'483'648u);
  // (SIZE_MAX / 4) * 4 drops SIZE_MAX's remainder of 3, so the product fits exactly.
  EXPECT_EQ(element_byte_size(SIZE_MAX / 4, 4), SIZE_MAX - 3);
  // A 4 x 4 texture needs 256 * 4 = 1024 bytes, and its zeroed last pixel equals a default pixel.
  EXPECT_EQ(MappableTexture("t", 4, 4, std::vector<std::byte>(1024)).pixel(3, 3), BGRA8UnormPixelSRGB{});
}

TEST(StableAddressVecTest, ReferencesStayValidUpToTheCapacity) {
  // The five pushes fill the capacity exactly. The 100-character strings go in after the first
  // push, and the first element's address must stay unchanged through them.
  auto vec = StableAddressVec<std::string>::with_capacity(5);
  std::string& first = vec.push("first");
  const std::string* first_address = &first;
  for (int i = 0; i < 4; ++i) vec.push(std::string(100, 'x'));
  EXPECT_EQ(&vec[0], first_address);
  EXPECT_EQ(first, "first");
  EXPECT_DEATH(vec.push("sixth"), "Cannot push to a StableAddressVec that has reached capacity");
}

}  // namespace
}  // namespace frescoline
