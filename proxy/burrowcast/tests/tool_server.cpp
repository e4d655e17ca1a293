/*
 * Implements the test tool server. The constructor binds a loopback TCP socket without listening,
 * `listen` opens it to connections, and `accept` takes one connection, which every send, read and
 * close method then uses through `connection_`. Frames are a four-byte little-endian length
 * followed by the payload. Each wait polls against a deadline of kWaitLimit and reports false or
 * none once it passes, while failed system calls outside waits throw. Two free functions poll this
 * process's thread names under /proc until one appears or disappears.
 */
#include "tool_server.hpp"

#include "burrowcast/frame.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace burrowcast::test_support {
namespace {

// Milliseconds left until the deadline, as a poll timeout. It is clamped at zero once the deadline
// has passed, so a late call polls without waiting instead of passing a negative timeout, which
// poll treats as infinite.
int remaining_ms(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Turns a failed system call into an exception that names the call and the current errno, so the
// test fails with its cause.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed: errno " + std::to_string(errno));
}

}  // namespace

ToolServer::ToolServer(uint16_t port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  check(listener_ >= 0, "socket");
  // A fixed port must be bindable again at once, while the last test's connection lingers.
  const int reuse = 1;
  check(::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) == 0, "setsockopt");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  check(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  socklen_t length = sizeof address;
  // With port 0 the system chose the port during bind. getsockname reads back the one actually
  // bound, so port() reports a number that can be connected to.
  check(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0, "getsockname");
  port_ = ntohs(address.sin_port);
}

ToolServer::~ToolServer() {
  // close_connection does nothing when no connection is open, so the destructor is fine after a
  // failed or absent accept.
  close_connection();
  ::close(listener_);
}

// Backlog of 4 pending connections; until this runs, connects to the bound port are refused.
void ToolServer::listen() { check(::listen(listener_, 4) == 0, "listen"); }

bool ToolServer::accept() {
  pollfd entry{listener_, POLLIN, 0};
  // A timeout or a poll error returns false and leaves connection_ as it was.
  if (::poll(&entry, 1, static_cast<int>(std::chrono::milliseconds(kWaitLimit).count())) != 1) return false;
  connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return connection_ >= 0;
}

void ToolServer::send_bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE and
    // killing the test process. A partial send is resumed from where it stopped.
    ssize_t sent = ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    check(sent > 0, "send");
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

void ToolServer::send_frame(std::string_view payload) { send_bytes(*encode_frame(payload)); }

bool ToolServer::read_exactly(char* into, size_t count) {
  // One deadline covers the whole read, so a peer that trickles bytes still cannot stretch the
  // wait beyond kWaitLimit.
  auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (count > 0) {
    pollfd entry{connection_, POLLIN, 0};
    if (::poll(&entry, 1, remaining_ms(deadline)) != 1) return false;
    ssize_t got = ::recv(connection_, into, count, 0);
    // Zero means the peer closed and negative is an error; both end the read as a failure.
    if (got <= 0) return false;
    into += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

std::optional<std::string> ToolServer::read_frame() {
  unsigned char header[4];
  if (!read_exactly(reinterpret_cast<char*>(header), 4)) return std::nullopt;
  // Little-endian: the bytes 01 00 00 00 give 1. The top byte is widened to uint32_t before the
  // 24-bit shift, so a byte of 0x80 or more is not shifted into the sign bit of an int.
  uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
  // A length of zero gives an empty payload, and read_exactly then returns true at once.
  std::string payload(length, '\0');
  if (!read_exactly(payload.data(), length)) return std::nullopt;
  return payload;
}

bool ToolServer::wait_for_close() {
  // Bytes that are still arriving are read and dropped; only an end of stream or a reset counts as
  // closed.
  auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  char scratch[4096];
  for (;;) {
    pollfd entry{connection_, POLLIN, 0};
    if (::poll(&entry, 1, remaining_ms(deadline)) != 1) return false;
    ssize_t got = ::recv(connection_, scratch, sizeof scratch, 0);
    if (got == 0) return true;
    // A reset from the peer also counts as closed; any other error does not.
    if (got < 0) return errno == ECONNRESET;
  }
}

void ToolServer::reset_connection() {
  // SO_LINGER on, with a zero timeout, makes close send a reset instead of an orderly end,
  // discarding any unsent data.
  linger abort_on_close{1, 0};
  check(::setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close) == 0, "setsockopt");
  close_connection();
}

// The peer sees end of stream, while this side can still read_frame.
void ToolServer::shutdown_sending() { check(::shutdown(connection_, SHUT_WR) == 0, "shutdown"); }

void ToolServer::close_connection() {
  if (connection_ >= 0) ::close(connection_);
  connection_ = -1;
}

namespace {

// Waits until whether a thread of this process has `os_name` is `there`.
bool wait_until_thread_is(std::string_view os_name, bool there) {
  // Rescans every 5 ms until the answer matches or kWaitLimit passes. Each pass reads every task's
  // comm file, the thread name as the kernel holds it.
  auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  for (;;) {
    bool found = false;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
      while (dirent* entry = ::readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == os_name) found = true;
      }
      ::closedir(tasks);
    }
    // Checked before the deadline, so a state reached on the last pass still returns true.
    if (found == there) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

bool wait_until_thread_gone(std::string_view os_name) { return wait_until_thread_is(os_name, false); }
bool wait_until_thread_there(std::string_view os_name) { return wait_until_thread_is(os_name, true); }

}  // namespace burrowcast::test_support
