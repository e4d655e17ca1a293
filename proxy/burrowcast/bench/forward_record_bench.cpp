// The cost to its caller of forwarding one log record through the proxy: with no tool server
// listening (every record makes one refused connection attempt) and with a local server that reads
// and discards everything. The baseline is a bare refused connect to a closed loopback port.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "burrowcast/forwarding_logger.hpp"

namespace {

// A loopback port that refuses connections (bound, not listened on) or, once `listen` is called,
// a sink that reads and drops whatever one client sends.
class LoopbackPort {
 public:
  LoopbackPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackPort() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (sink_.joinable()) sink_.join();
  }

  uint16_t port() const { return port_; }

  void listen_and_drain() {
    ::listen(fd_, 1);
    sink_ = std::thread([fd = fd_] {
      int client = ::accept(fd, nullptr, nullptr);
      if (client < 0) return;
      char scratch[65536];
      while (::recv(client, scratch, sizeof scratch, 0) > 0) {
      }
      ::close(client);
    });
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread sink_;
};

// A record as the logging library builds it: the prefix parts, then the message.
ledgerline::LogRecord record() {
  return ledgerline::LogRecord{{" ", "0 ", "WARN: ", "engine/src/start.cpp:42:7 ", "[1.25s] ",
                                "frame took longer than the budget: 19.4 ms of 16.6 ms"}};
}

void BM_RefusedConnect(benchmark::State& state) {
  LoopbackPort closed;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(closed.port());
  for (auto _ : state) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    benchmark::DoNotOptimize(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ::close(fd);
  }
}
BENCHMARK(BM_RefusedConnect);

void BM_ForwardRecordNoServer(benchmark::State& state) {
  LoopbackPort closed;
  burrowcast::InternalProxy proxy(burrowcast::Endpoint{"127.0.0.1", closed.port()});
  burrowcast::ForwardingLogger logger(proxy);
  for (auto _ : state) logger.log_record(record());
}
BENCHMARK(BM_ForwardRecordNoServer);

void BM_ForwardRecordLocalSink(benchmark::State& state) {
  LoopbackPort sink;
  sink.listen_and_drain();
  auto proxy = std::make_unique<burrowcast::InternalProxy>(burrowcast::Endpoint{"127.0.0.1", sink.port()});
  burrowcast::ForwardingLogger logger(*proxy);
  for (auto _ : state) logger.log_record(record());
  proxy.reset();  // the proxy thread ends and closes the connection; the sink sees the end
}
BENCHMARK(BM_ForwardRecordLocalSink);

}  // namespace

BENCHMARK_MAIN();
