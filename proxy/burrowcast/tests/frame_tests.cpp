/*
 * Tests the length-prefixed framing. encode_frame puts a four-byte little-endian length before the
 * payload. FrameAssembler buffers the bytes it is given and hands out one result per next() call:
 * a payload, NeedMore while a frame is incomplete, or Oversized once a header announces more than
 * 10000 bytes. Callers append whatever a read returned, then call next() until it stops yielding
 * payloads; unused bytes stay buffered in order. A timing test checks that taking frames from a
 * long buffer costs time in proportion to the bytes.
 */
#include "burrowcast/frame.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "time_allowance.hpp"

namespace burrowcast {
namespace {

std::vector<uint8_t> bytes_of(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Any result that is not a payload becomes "<no frame>", so a failed comparison says what came
// out.
std::string payload_of(const FrameAssembler::Next& next) {
  auto* payload = std::get_if<std::string>(&next);
  return payload ? *payload : "<no frame>";
}

TEST(FrameTest, EncodesTheLengthLittleEndianBeforeThePayload) {
  // "{}" is 2 bytes, so the header is 02 00 00 00 and the frame is 6 bytes in all.
  EXPECT_EQ(encode_frame("{}"), std::string("\x02\x00\x00\x00{}", 6));
  std::string long_payload(0x010203, 'x');
  // 0x010203 is 66051 bytes; lowest byte first gives the header 03 02 01 00.
  EXPECT_EQ(encode_frame(long_payload)->substr(0, 4), std::string("\x03\x02\x01\x00", 4));
  EXPECT_EQ(encode_frame("")->size(), 4u);
}

TEST(FrameAssemblerTest, AssemblesAFrameArrivingInPieces) {
  FrameAssembler assembler;
  std::vector<uint8_t> frame = bytes_of(*encode_frame("hello"));
  // Every byte but the last is fed alone, so the header arrives split and then the payload arrives
  // partly; each step must give NeedMore.
  for (size_t i = 0; i + 1 < frame.size(); ++i) {
    assembler.append(std::span(&frame[i], 1));
    EXPECT_TRUE(std::holds_alternative<FrameAssembler::NeedMore>(assembler.next())) << "after byte " << i;
  }
  assembler.append(std::span(&frame.back(), 1));
  EXPECT_EQ(payload_of(assembler.next()), "hello");
  EXPECT_EQ(assembler.buffered(), 0u);
}

TEST(FrameAssemblerTest, TwoFramesInOneReadComeOutInOrderOneAtATime) {
  FrameAssembler assembler;
  assembler.append(bytes_of(*encode_frame("first") + *encode_frame("") + *encode_frame("third") + std::string("\x07\x00", 2)));
  EXPECT_EQ(payload_of(assembler.next()), "first");
  // After "first" (4 + 5 bytes) is taken, what remains is the empty frame (4), the "third" frame
  // (4 + 5) and two stray bytes: 15.
  EXPECT_EQ(assembler.buffered(), 4u + 9u + 2u);  // the rest stays, in order
  EXPECT_EQ(payload_of(assembler.next()), "");
  EXPECT_EQ(payload_of(assembler.next()), "third");
  EXPECT_TRUE(std::holds_alternative<FrameAssembler::NeedMore>(assembler.next()));
  // The two stray bytes are an incomplete header, so they stay buffered.
  EXPECT_EQ(assembler.buffered(), 2u);
}

TEST(FrameAssemblerTest, AcceptsTheLimitAndRefusesOneMoreAsSoonAsTheHeaderIsThere) {
  FrameAssembler at_limit;
  at_limit.append(bytes_of(*encode_frame(std::string(10000, ' '))));
  EXPECT_EQ(payload_of(at_limit.next()).size(), 10000u);

  FrameAssembler over;
  // 0x2711 is 10001, so the header alone is refused without waiting for its payload.
  over.append(bytes_of(std::string("\x11\x27\x00\x00", 4)));  // 10001, no payload yet
  FrameAssembler::Next next = over.next();
  auto* refused = std::get_if<FrameAssembler::Oversized>(&next);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->length, 10001u);
  // The line lists the buffered bytes in decimal.
  EXPECT_EQ(invalid_size_line(*refused), "ERROR: Invalid message size 10001 detected. Buffer contents: [17, 39, 0, 0]");
}

TEST(FrameAssemblerTest, TheInvalidSizeLineShowsAtMostTheFirstHundredBytes) {
  FrameAssembler assembler;
  std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF};
  for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<uint8_t>(i));
  assembler.append(bytes);
  FrameAssembler::Next next = assembler.next();
  auto* refused = std::get_if<FrameAssembler::Oversized>(&next);
  ASSERT_NE(refused, nullptr);
  std::string expected = "ERROR: Invalid message size 4294967295 detected. Buffer contents: [255, 255, 255, 255";
  // The 4 header bytes plus the first 96 payload bytes make the 100 bytes shown; the other 104 are
  // left out.
  for (int i = 0; i < 96; ++i) expected += ", " + std::to_string(i);
  EXPECT_EQ(invalid_size_line(*refused), expected + "]");
}

// 6.4 MB of the smallest frames, taken one by one as the proxy thread takes them, each read
// adding 1024 bytes. Taking a frame must not move everything behind it.
TEST(FrameAssemblerTest, AFloodOfSmallFramesTakesTimeInProportionToItsBytes) {
  std::string stream;
  // Each frame is a 4-byte header plus one digit, so every frame is 5 bytes and the frame count is
  // the stream size divided by 5.
  for (uint32_t i = 0; stream.size() < 6'400'000; ++i) stream += *encode_frame(std::to_string(i % 10));
  const size_t frames = stream.size() / 5;
  FrameAssembler assembler;
  size_t taken = 0;
  size_t fed = 0;
  auto began = std::chrono::steady_clock::now();
  while (taken < frames) {
    // Each pass appends one 1024-byte read (about 204 frames) but takes only one frame. The buffer
    // therefore grows to most of the 6.4 MB, and about 1.28 million frames are taken from it after
    // the feeding stops.
    if (fed < stream.size()) {
      size_t read = std::min<size_t>(1024, stream.size() - fed);
      assembler.append(std::span(reinterpret_cast<const uint8_t*>(stream.data()) + fed, read));
      fed += read;
    }
    FrameAssembler::Next next = assembler.next();
    // ASSERT stops at the first wrong frame, so a broken assembler does not report a million
    // failures.
    ASSERT_EQ(payload_of(next), std::to_string(taken % 10)) << "frame " << taken;
    ++taken;
  }
  auto took = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(assembler.buffered(), 0u);
  EXPECT_LT(took, test_support::kLinearWorkAllowance) << frames << " frames";
}

}  // namespace
}  // namespace burrowcast
