/*
 * Wraps one owned IPv4 TCP descriptor with move-only ownership, and offers connect, duplicate, a
 * nonblocking switch, reads and writes that report errno as IoError. read_some returns a status
 * rather than an error for a closed peer and for EAGAIN, so callers can poll and retry. write_all
 * loops over partial sends and, on a nonblocking socket, waits for writability up to a stall limit
 * measured from the last progress. The anonymous helpers keep the EINTR retry loops around poll
 * out of the socket methods.
 */
#include "burrowcast/socket.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace burrowcast {
namespace {

// Reads errno at once, so it must be called right after the failing call, before anything else can
// change it.
IoError last_error() { return IoError{errno}; }

// Blocks until `fd` is ready for `events`; interruptions are waited out.
void wait_for(int fd, short events) {
  // A timeout of -1 waits without limit; any poll error other than EINTR ends the loop, and the
  // caller's next call finds the error.
  pollfd entry{fd, events, 0};
  while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

// Blocks until `fd` is ready for `events` or `deadline` passes (false then); interruptions are
// waited out.
bool wait_until(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Rounded up, so 0.3 ms left becomes 1 ms and is still waited for instead of counting as
    // expired.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    // poll takes an int timeout, so longer waits are clamped to INT_MAX milliseconds and met by
    // looping.
    int timeout_ms = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), std::numeric_limits<int>::max()));
    int ready = ::poll(&entry, 1, timeout_ms);
    // A timeout (0) or EINTR falls through, and the remaining time is recomputed, so interruptions
    // do not extend the deadline.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the write that follows reports the error
  }
}

}  // namespace

std::string IoError::message() const { return std::system_category().message(code); }

// A moved-from socket holds -1, which close() skips, so each descriptor is closed once.
Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    // The self-check keeps a self-move from closing the descriptor it would then keep.
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}
Socket::~Socket() { close(); }

void Socket::close() {
  // fd_ is reset before ::close, so a second close() does nothing.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

platform::Result<Socket, IoError> Socket::connect(const Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  // Only dotted IPv4 text is accepted; anything inet_pton rejects becomes EINVAL before any socket
  // is made.
  if (::inet_pton(AF_INET, endpoint.address.c_str(), &address.sin_addr) != 1) return platform::Err{IoError{EINVAL}};
  // The Socket owns the descriptor from here, so every early return below closes it.
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.is_open()) return platform::Err{last_error()};
  if (::connect(socket.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return socket;
  if (errno != EINTR) return platform::Err{last_error()};
  // An interrupted connect goes on in the background: wait for it to finish and take its outcome.
  wait_for(socket.fd_, POLLOUT);
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR holds the outcome of the background connect; EISCONN also counts as connected.
  if (::getsockopt(socket.fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return platform::Err{last_error()};
  if (error != 0 && error != EISCONN) return platform::Err{IoError{error}};
  return socket;
}

platform::Result<Socket, IoError> Socket::duplicate() const {
  // The copy refers to the same open socket but is a separate descriptor with close-on-exec set,
  // owned and closed by the returned Socket.
  int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return platform::Err{last_error()};
  return Socket(copy);
}

platform::Result<bool, IoError> Socket::set_nonblocking() {
  int flags = ::fcntl(fd_, F_GETFL);
  // The current flags are read first, so only O_NONBLOCK is added.
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) return platform::Err{last_error()};
  return true;
}

Socket::ReadOutcome Socket::read_some(std::span<uint8_t> into) {
  for (;;) {
    // With no flags, a blocking socket waits here and a nonblocking one yields WouldBlock.
    ssize_t got = ::recv(fd_, into.data(), into.size(), 0);
    if (got > 0) return {ReadOutcome::Status::Data, static_cast<size_t>(got)};
    // A zero return reads as the peer closing, so callers must pass a nonempty span; an empty one
    // would also return 0.
    if (got == 0) return {ReadOutcome::Status::Closed};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadOutcome::Status::WouldBlock};
    return {ReadOutcome::Status::Failed, 0, last_error()};
  }
}

platform::Result<bool, IoError> Socket::write_all(std::span<const uint8_t> bytes, std::chrono::milliseconds stall_limit) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE; a
    // partial send shrinks the span and loops.
    ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes = bytes.subspan(static_cast<size_t>(sent));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Measured from the last byte taken: a slow reader is waited for, a reader that has stopped is not.
      if (!wait_until(fd_, POLLOUT, std::chrono::steady_clock::now() + stall_limit)) return platform::Err{IoError{ETIMEDOUT}};
    } else if (errno != EINTR) {
      // EINTR retries the send at once; any other error ends the write, and bytes already sent
      // stay sent.
      return platform::Err{last_error()};
    }
  }
  return true;
}

}  // namespace burrowcast
