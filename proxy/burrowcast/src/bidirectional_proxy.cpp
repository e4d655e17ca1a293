/*
 * Runs the proxy thread's loop over one tool server connection. Each pass reads at most one chunk
 * into the frame assembler, answers at most one complete incoming frame through the handler, then
 * sends at most one queued outgoing message. The writer is a duplicate of the reader, so it shares
 * the nonblocking setting, and write_all waits out a full socket up to the stall limit. A pass
 * with no work sleeps briefly instead of spinning. A read failure, an oversized header, a failed
 * write or a disconnected channel ends the loop, and both sockets are closed on the way out.
 */
#include "burrowcast/bidirectional_proxy.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <variant>

#include "burrowcast/frame.hpp"
#include "diagnostic_line.hpp"

namespace burrowcast {
namespace {

// Each read takes at most this many bytes, so a large frame is put together over several passes.
constexpr size_t kReadChunkBytes = 1024;
// A message queued while the loop sleeps waits up to about this long before it is written.
constexpr auto kIdleSleep = std::chrono::milliseconds(10);

class BidirectionalProxy {
 public:
  BidirectionalProxy(Socket reader, Socket writer, OutgoingReceiver outgoing, FrameHandler handle_frame,
                     std::chrono::milliseconds write_stall_limit)
      : reader_(std::move(reader)),
        writer_(std::move(writer)),
        outgoing_(std::move(outgoing)),
        handle_frame_(std::move(handle_frame)),
        write_stall_limit_(write_stall_limit) {}

  void run() {
    if (auto set = reader_.set_nonblocking(); !set) {
      write_diagnostic_line("Error reading from transport: " + set.error().message());
    } else {
      for (;;) {
        Pass pass = run_pass();
        if (pass == Pass::End) break;
        if (pass == Pass::Idle) std::this_thread::sleep_for(kIdleSleep);
      }
    }
    writer_.close();
    reader_.close();
  }

 private:
  enum class Pass { Busy, Idle, End };

  // The order is read, then answer, then one outgoing message, so each pass does bounded work on
  // each side and a flood in one direction cannot hold back the other.
  Pass run_pass() {
    bool busy = false;
    std::array<uint8_t, kReadChunkBytes> scratch{};
    // With this much buffered a whole frame (or an oversized header) is there to be handled, so
    // the pass has work without reading.
    Socket::ReadOutcome read{Socket::ReadOutcome::Status::WouldBlock};
    if (assembler_.buffered() < kFrameHeaderBytes + kMaxIncomingPayloadBytes) read = reader_.read_some(scratch);
    switch (read.status) {
      case Socket::ReadOutcome::Status::Data:
        assembler_.append(std::span(scratch.data(), read.bytes));
        busy = true;
        break;
      case Socket::ReadOutcome::Status::WouldBlock:
        break;
      case Socket::ReadOutcome::Status::Closed:
        // A close does not end the loop at once: frames that are already buffered still get their
        // answers.
        return finish_after_peer_closed();
      case Socket::ReadOutcome::Status::Failed:
        write_diagnostic_line("Error reading from transport: " + read.error.message());
        return Pass::End;
    }

    switch (answer_next_frame()) {
      case Answered::None: break;
      case Answered::One: busy = true; break;
      case Answered::ConnectionEnded: return Pass::End;
    }

    // The answer above leaves before the queued message below.
    platform::Received<OutgoingPayload> message = outgoing_.try_recv();
    switch (message.status) {
      case platform::RecvStatus::Message:
        // A queued message is written even in a pass that already answered a frame; a failed write
        // ends the loop.
        return write_frame(*message.value) ? Pass::Busy : Pass::End;
      case platform::RecvStatus::Disconnected:
        write_diagnostic_line("bidi: Channel disconnected, exiting loop");
        return Pass::End;
      case platform::RecvStatus::Empty:
      case platform::RecvStatus::Timeout:
        break;
    }
    // Busy skips the sleep, so a backlog drains without pauses.
    return busy ? Pass::Busy : Pass::Idle;
  }

  enum class Answered { None, One, ConnectionEnded };

  // Takes at most one frame per call; a buffer without a whole frame gives None.
  Answered answer_next_frame() {
    FrameAssembler::Next next = assembler_.next();
    if (auto* oversized = std::get_if<FrameAssembler::Oversized>(&next)) {
      // The stream is out of step; nothing after this header can be trusted.
      write_diagnostic_line(invalid_size_line(*oversized));
      return Answered::ConnectionEnded;
    }
    auto* payload = std::get_if<std::string>(&next);
    if (!payload) return Answered::None;
    // The handler may return nothing, for example for a message without an id; then no frame is
    // written, but the pass still counts as work.
    std::optional<std::string> answer = handle_frame_(*payload);
    if (answer && !write_frame(*answer)) return Answered::ConnectionEnded;
    return Answered::One;
  }

  // The server has stopped sending; it may still read, so the requests that arrived are answered.
  Pass finish_after_peer_closed() {
    Answered answered;
    // Repeats until no whole frame is left or the connection has ended; only the quiet case is
    // reported here, because the other paths have already written their own line.
    do {
      answered = answer_next_frame();
    } while (answered == Answered::One);
    if (answered == Answered::None) write_diagnostic_line("bidi: Connection closed by the tool server, exiting loop");
    return Pass::End;
  }

  // False when the connection cannot be written to any more.
  bool write_frame(std::string_view payload) {
    // A payload longer than a uint32 length can state is dropped and the loop goes on, which is
    // why this returns true.
    std::optional<std::string> frame = encode_frame(payload);
    if (!frame) {
      write_diagnostic_line("bidi: Dropping a message of " + std::to_string(payload.size()) +
                            " bytes, too long for a frame");
      return true;
    }
    // Waits up to write_stall_limit_ while the peer takes no bytes; a timeout or any other write
    // error ends the loop.
    auto written =
        writer_.write_all(std::span(reinterpret_cast<const uint8_t*>(frame->data()), frame->size()), write_stall_limit_);
    if (!written) {
      write_diagnostic_line("bidi: Error writing to transport: " + written.error().message() + ", exiting loop");
      return false;
    }
    return true;
  }

  Socket reader_;
  Socket writer_;
  OutgoingReceiver outgoing_;
  FrameHandler handle_frame_;
  std::chrono::milliseconds write_stall_limit_;
  // Holds bytes that have been read but not yet handed out as frames, across passes.
  FrameAssembler assembler_;
};

}  // namespace

// Runs on the calling thread until the connection ends and takes ownership of both sockets and the
// receiver.
void proxy_thread_loop(Socket reader, Socket writer, OutgoingReceiver outgoing, FrameHandler handle_frame,
                       std::chrono::milliseconds write_stall_limit) {
  BidirectionalProxy(std::move(reader), std::move(writer), std::move(outgoing), std::move(handle_frame), write_stall_limit)
      .run();
}

}  // namespace burrowcast
