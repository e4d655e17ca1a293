/*
 * A frame is a 4-byte little-endian payload length followed by the payload. encode_frame builds
 * one, and FrameAssembler buffers incoming bytes and hands out whole payloads, with start_ marking
 * the first byte not yet consumed.
 */
#include "burrowcast/frame.hpp"

#include <algorithm>
#include <limits>

namespace burrowcast {
namespace {
// The oversize report quotes at most this many leading bytes.
constexpr size_t kReportedHeadBytes = 100;
}

std::optional<std::string> encode_frame(std::string_view payload) {
  if (payload.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  auto length = static_cast<uint32_t>(payload.size());
  std::string frame;
  frame.reserve(kFrameHeaderBytes + payload.size());
  // Little-endian: a length of 300 writes the bytes 44, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((length >> shift) & 0xFF);
  frame += payload;
  return frame;
}

void FrameAssembler::append(std::span<const uint8_t> bytes) {
  // Dropping the consumed front moves at most as many bytes as were consumed since the last move,
  // so a flood of small frames costs time in proportion to its bytes.
  if (start_ > 0 && start_ >= buffer_.size() - start_) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

FrameAssembler::Next FrameAssembler::next() {
  std::span<const uint8_t> unread = std::span(buffer_).subspan(start_);
  if (unread.size() < kFrameHeaderBytes) return NeedMore{};
  uint32_t length = 0;
  for (size_t i = 0; i < kFrameHeaderBytes; ++i) length |= static_cast<uint32_t>(unread[i]) << (8 * i);
  // Checked before waiting for the body, so a bad header is reported at once instead of waiting
  // for bytes that may never come.
  if (length > kMaxIncomingPayloadBytes) {
    std::span<const uint8_t> head = unread.first(std::min(kReportedHeadBytes, unread.size()));
    return Oversized{length, std::vector<uint8_t>(head.begin(), head.end())};
  }
  size_t frame_bytes = kFrameHeaderBytes + length;
  if (unread.size() < frame_bytes) return NeedMore{};
  std::span<const uint8_t> body = unread.subspan(kFrameHeaderBytes, length);
  std::string payload(body.begin(), body.end());
  start_ += frame_bytes;
  // A fully consumed buffer resets here at no cost, so the next append has nothing to erase.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return payload;
}

// Bytes are shown as decimal numbers, so no byte from the peer reaches the diagnostic line as raw
// text.
std::string invalid_size_line(const FrameAssembler::Oversized& oversized) {
  std::string line = "ERROR: Invalid message size " + std::to_string(oversized.length) + " detected. Buffer contents: [";
  for (size_t i = 0; i < oversized.head.size(); ++i) {
    if (i > 0) line += ", ";
    line += std::to_string(oversized.head[i]);
  }
  line += ']';
  return line;
}

}  // namespace burrowcast
