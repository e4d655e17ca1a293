#include "burrowcast/frame.hpp"

#include <algorithm>
#include <limits>

namespace burrowcast {
namespace {
constexpr size_t kReportedHeadBytes = 100;
}

std::optional<std::string> encode_frame(std::string_view payload) {
  if (payload.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  auto length = static_cast<uint32_t>(payload.size());
  std::string frame;
  frame.reserve(kFrameHeaderBytes + payload.size());
  for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((length >> shift) & 0xFF);
  frame += payload;
  return frame;
}

void FrameAssembler::append(std::span<const uint8_t> bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }

FrameAssembler::Next FrameAssembler::next() {
  if (buffer_.size() < kFrameHeaderBytes) return NeedMore{};
  uint32_t length = 0;
  for (size_t i = 0; i < kFrameHeaderBytes; ++i) length |= static_cast<uint32_t>(buffer_[i]) << (8 * i);
  if (length > kMaxIncomingPayloadBytes) {
    size_t head = std::min(kReportedHeadBytes, buffer_.size());
    return Oversized{length, std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(head))};
  }
  size_t frame_bytes = kFrameHeaderBytes + length;
  if (buffer_.size() < frame_bytes) return NeedMore{};
  std::string payload(buffer_.begin() + kFrameHeaderBytes, buffer_.begin() + static_cast<ptrdiff_t>(frame_bytes));
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(frame_bytes));
  return payload;
}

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
