#pragma once
// Frames on the tool server connection, the same in both directions: a 4-byte little-endian
// payload length, then that many bytes of UTF-8 JSON. Incoming payloads are at most 10000 bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace burrowcast {

inline constexpr uint32_t kMaxIncomingPayloadBytes = 10000;
inline constexpr size_t kFrameHeaderBytes = 4;

// Header and payload in one buffer; none when the payload is too long for a 32-bit length.
std::optional<std::string> encode_frame(std::string_view payload);

// Collects bytes as they arrive and cuts them into frames. Taking a frame costs its own bytes only:
// consumed bytes stay at the front until they are at least half of the buffer, and go in one move.
class FrameAssembler {
 public:
  struct NeedMore {};
  // A header announcing more than the limit; the connection cannot be trusted after it.
  struct Oversized {
    uint32_t length;
    std::vector<uint8_t> head;  // the first bytes buffered (at most 100)
  };
  using Next = std::variant<NeedMore, std::string, Oversized>;

  void append(std::span<const uint8_t> bytes);

  // The next complete payload, taken out of the buffer; the length is checked as soon as the four
  // header bytes are there, before the payload arrives.
  Next next();

  // Bytes received and not yet taken out as frames.
  size_t buffered() const { return buffer_.size() - start_; }

 private:
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;  // the bytes before it were taken out
};

// "ERROR: Invalid message size <n> detected. Buffer contents: [b0, b1, ...]"
std::string invalid_size_line(const FrameAssembler::Oversized& oversized);

}  // namespace burrowcast
