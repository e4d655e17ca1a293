#pragma once
// The TCP stream to the tool server: a numeric IPv4 endpoint, no name lookup, close-on-exec
// descriptors, and writes that never raise SIGPIPE (a peer that has gone is an error value).

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "platform/result.hpp"

namespace burrowcast {

struct Endpoint {
  std::string address = "127.0.0.1";  // numeric IPv4
  uint16_t port = 1985;
};

// An I/O failure: the errno value and its text.
struct IoError {
  int code = 0;
  std::string message() const;
};

class Socket {
 public:
  Socket() = default;
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  ~Socket();

  // Waits until the connection is made or refused; an interrupted connect is waited out.
  static platform::Result<Socket, IoError> connect(const Endpoint& endpoint);

  // A second descriptor of the same connection.
  platform::Result<Socket, IoError> duplicate() const;

  // Reads and writes return at once from now on (this belongs to the connection, so duplicates
  // share it).
  platform::Result<bool, IoError> set_nonblocking();

  struct ReadOutcome {
    enum class Status { Data, WouldBlock, Closed, Failed };
    Status status;
    size_t bytes = 0;  // with Data
    IoError error{};   // with Failed
  };
  ReadOutcome read_some(std::span<uint8_t> into);

  // Writes every byte, waiting for the socket to take more when it is full. A peer that takes no
  // byte for `stall_limit` gives the error ETIMEDOUT; the bytes it took stay written.
  platform::Result<bool, IoError> write_all(std::span<const uint8_t> bytes, std::chrono::milliseconds stall_limit);

  bool is_open() const { return fd_ >= 0; }
  void close();

 private:
  explicit Socket(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace burrowcast
