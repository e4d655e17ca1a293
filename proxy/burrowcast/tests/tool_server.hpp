#pragma once
// A tool server for tests, on 127.0.0.1 with a port the system picks (or a given one). The port is bound at once
// but not listened on, so connections to it are refused until `listen` is called. Every wait is
// bounded; a wait that runs out fails the test instead of hanging it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace burrowcast::test_support {

inline constexpr auto kWaitLimit = std::chrono::seconds(10);

class ToolServer {
 public:
  // Port 0: one the system picks.
  explicit ToolServer(uint16_t port = 0);
  ~ToolServer();
  ToolServer(const ToolServer&) = delete;
  ToolServer& operator=(const ToolServer&) = delete;

  uint16_t port() const { return port_; }
  void listen();
  // Waits for the proxy to connect; false when it did not within the limit.
  bool accept();

  void send_bytes(std::string_view bytes);
  void send_frame(std::string_view payload);

  // The next frame's payload; none when the connection closed or nothing came within the limit.
  std::optional<std::string> read_frame();
  // True when the proxy closes the connection within the limit (any bytes before are discarded).
  bool wait_for_close();
  void close_connection();
  // Closes with a reset instead of an orderly end.
  void reset_connection();
  // Stops sending but keeps reading (a half-close).
  void shutdown_sending();

 private:
  bool read_exactly(char* into, size_t count);
  int listener_ = -1;
  int connection_ = -1;
  uint16_t port_ = 0;
};

// Waits until no thread of this process has `os_name` (as the system shows it); false when one is
// still there at the limit.
bool wait_until_thread_gone(std::string_view os_name);
// Waits until a thread of this process has `os_name`; false when none has at the limit.
bool wait_until_thread_there(std::string_view os_name);

}  // namespace burrowcast::test_support
