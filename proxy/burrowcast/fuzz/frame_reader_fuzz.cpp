// Fuzz target: the frame reader against any byte stream, arriving in reads of any size.
//
// The first input byte sets the read size, the rest is the stream. Every frame cut from it must be
// the one a plain walk over the stream finds, a header over the limit must be reported with the
// bytes it came with, and the assembler must account for every byte it was given.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "burrowcast/frame.hpp"
#include "platform/fatal.hpp"

namespace {

using burrowcast::FrameAssembler;

void check(bool holds, const char* what) {
  if (!holds) platform::fatal(std::string("frame reader fuzz: ") + what);
}

uint32_t length_at(std::span<const uint8_t> stream, size_t at) {
  uint32_t length = 0;
  for (size_t i = 0; i < burrowcast::kFrameHeaderBytes; ++i) length |= static_cast<uint32_t>(stream[at + i]) << (8 * i);
  return length;
}

// 1 to 128 bytes, then 64-byte steps up to 8192: split headers and many frames per read both occur.
size_t read_size(uint8_t selector) { return selector < 128 ? size_t{selector} + 1 : size_t{selector - 127u} * 64; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t read = read_size(data[0]);
  const std::span<const uint8_t> stream(data + 1, size - 1);
  FrameAssembler assembler;
  size_t received = 0;
  size_t taken = 0;  // the stream's bytes taken out as frames
  while (received < stream.size()) {
    const size_t now = std::min(read, stream.size() - received);
    assembler.append(stream.subspan(received, now));
    received += now;
    for (;;) {
      check(assembler.buffered() == received - taken, "buffered bytes differ from those received and not taken");
      const size_t unread = received - taken;
      FrameAssembler::Next next = assembler.next();
      if (std::holds_alternative<FrameAssembler::NeedMore>(next)) {
        check(unread < burrowcast::kFrameHeaderBytes ||
                  (length_at(stream, taken) <= burrowcast::kMaxIncomingPayloadBytes &&
                   unread < burrowcast::kFrameHeaderBytes + length_at(stream, taken)),
              "asked for more with a whole frame buffered");
        break;
      }
      check(unread >= burrowcast::kFrameHeaderBytes, "a frame or refusal without a whole header");
      const uint32_t length = length_at(stream, taken);
      if (auto* oversized = std::get_if<FrameAssembler::Oversized>(&next)) {
        check(length > burrowcast::kMaxIncomingPayloadBytes, "refused a length within the limit");
        check(oversized->length == length, "refused a length other than the header's");
        const auto head = stream.subspan(taken, std::min<size_t>(unread, 100));
        check(std::ranges::equal(oversized->head, head), "the refusal shows other bytes than the buffer's first");
        check(burrowcast::invalid_size_line(*oversized).starts_with("ERROR: Invalid message size " + std::to_string(length)),
              "the refusal line does not name the length");
        return 0;  // the connection ends here
      }
      const std::string& payload = std::get<std::string>(next);
      check(length <= burrowcast::kMaxIncomingPayloadBytes, "took a frame over the limit");
      check(unread >= burrowcast::kFrameHeaderBytes + length, "took a frame before all of it arrived");
      const auto body = stream.subspan(taken + burrowcast::kFrameHeaderBytes, length);
      check(std::ranges::equal(payload, body, [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }),
            "the payload differs from the frame's bytes");
      taken += burrowcast::kFrameHeaderBytes + length;
    }
  }
  return 0;
}
