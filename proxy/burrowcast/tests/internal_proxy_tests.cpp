#include "burrowcast/internal_proxy.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/thread.hpp"
#include "tool_server.hpp"

namespace burrowcast {
namespace {

using ::testing::HasSubstr;
using test_support::ToolServer;

Notification record(std::string text) { return Notification{"2.0", "burrowcast/ledgerline/record", Json(std::move(text))}; }
std::string record_frame(std::string_view text) {
  return R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/record","params":")" + std::string(text) + R"("})";
}

TEST(InternalProxyTest, QueuesWhileNoServerListensAndFlushesOldestFirstOnceOneDoes) {
  ToolServer server;  // bound but not listening: every attempt is refused
  ::testing::internal::CaptureStderr();
  InternalProxy proxy(Endpoint{"127.0.0.1", server.port()});
  proxy.send(Notification{"2.0", "burrowcast/ledgerline/new", std::nullopt});
  proxy.send(record("one"));
  proxy.send(record("two"));
  EXPECT_FALSE(proxy.is_connected());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // refusals are silent

  server.listen();
  proxy.send(record("three"));
  EXPECT_TRUE(proxy.is_connected());
  ASSERT_TRUE(server.accept());
  EXPECT_EQ(server.read_frame(), R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/new","params":null})");
  EXPECT_EQ(server.read_frame(), record_frame("one"));
  EXPECT_EQ(server.read_frame(), record_frame("two"));
  EXPECT_EQ(server.read_frame(), record_frame("three"));

  // The connection answers requests too.
  server.send_frame(R"({"jsonrpc":"2.0","method":"tools/call","id":1})");
  EXPECT_EQ(server.read_frame(),
            R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"No parameters provided"},"id":1})");
}

TEST(InternalProxyTest, KeepsTheNewestMessagesWhenTheQueueIsFull) {
  ToolServer server;
  InternalProxy proxy(Endpoint{"127.0.0.1", server.port()});
  const size_t sent_unconnected = InternalProxy::kPendingLimit + 6;
  for (size_t i = 0; i < sent_unconnected; ++i) proxy.send(record(std::to_string(i)));

  server.listen();
  ::testing::internal::CaptureStderr();
  proxy.send(record("last"));
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "ip: Pending queue was full, dropped the 7 oldest messages\n");

  ASSERT_TRUE(server.accept());
  EXPECT_EQ(server.read_frame(), record_frame("7"));
  for (size_t i = 8; i < sent_unconnected; ++i) {
    auto frame = server.read_frame();
    ASSERT_EQ(frame, record_frame(std::to_string(i)));
  }
  EXPECT_EQ(server.read_frame(), record_frame("last"));
}

TEST(InternalProxyTest, ConcurrentSendersLoseNothingWithoutALaterSend) {
  ToolServer server;
  server.listen();
  InternalProxy proxy(Endpoint{"127.0.0.1", server.port()});
  ASSERT_TRUE(proxy.is_connected());
  ASSERT_TRUE(server.accept());

  constexpr int kThreads = 8;
  constexpr int kPerThread = 300;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&proxy, t] {
      for (int i = 0; i < kPerThread; ++i) proxy.send(record(std::to_string(t) + "/" + std::to_string(i)));
    });
  }
  for (auto& sender : senders) sender.join();

  std::vector<std::string> received;
  for (int i = 0; i < kThreads * kPerThread; ++i) {
    auto frame = server.read_frame();
    ASSERT_TRUE(frame.has_value()) << "only " << received.size() << " messages arrived";
    received.push_back(*frame);
  }
  std::vector<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i) expected.push_back(record_frame(std::to_string(t) + "/" + std::to_string(i)));
  }
  std::sort(received.begin(), received.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(received, expected);
}

TEST(InternalProxyTest, AfterTheProxyThreadEndsEveryMessageIsDroppedWithALine) {
  ToolServer server;
  server.listen();
  InternalProxy proxy(Endpoint{"127.0.0.1", server.port()});
  ASSERT_TRUE(server.accept());
  server.shutdown_sending();
  // The thread has run (and taken its name) once it has closed the connection; then it ends.
  ASSERT_TRUE(server.wait_for_close());
  ASSERT_TRUE(test_support::wait_until_thread_gone(platform::os_thread_name(kProxyThreadName)));

  ::testing::internal::CaptureStderr();
  proxy.send(record("a"));
  proxy.send(record("b"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ip: Failed to send buffered notification: Failed to send data to proxy\n"
            "ip: Failed to send buffered notification: Failed to send data to proxy\n");
  EXPECT_TRUE(proxy.is_connected());  // there is no reconnection
}

// Resident memory of this process, from /proc/self/statm.
size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total_pages = 0, resident_pages = 0;
  statm >> total_pages >> resident_pages;
  return resident_pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

size_t count_of(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST(InternalProxyTest, ARecordStreamToAServerThatNeverReadsStaysWithinTheOutgoingLimit) {
  ToolServer server;
  server.listen();
  // The connection must outlast the records however slowly they are made (a sanitizer build on a
  // loaded machine): the write waits for the server as long as the test may run.
  InternalProxy proxy(Endpoint{"127.0.0.1", server.port()}, std::chrono::minutes(30));
  ASSERT_TRUE(server.accept());  // and never reads: the proxy thread soon waits in a write

  // 400,000 records of 270 bytes on the wire: 108 MB if they were all kept.
  const std::string text(270 - record_frame("").size(), 'r');
  const size_t resident_before = resident_bytes();
  size_t most_queued = 0;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 400'000; ++i) {
    proxy.send(record(text));
    if (i % 1000 == 0) most_queued = std::max(most_queued, proxy.outgoing_queued());
  }
  const std::string printed = ::testing::internal::GetCapturedStderr();
  const size_t resident_after = resident_bytes();

  EXPECT_LE(most_queued, InternalProxy::kOutgoingLimit);
  EXPECT_EQ(proxy.outgoing_queued(), InternalProxy::kOutgoingLimit);
  // One line per dropped record: all but the queued ones and the few megabytes the connection holds.
  size_t dropped = count_of(printed, "ip: Failed to send buffered notification: The proxy's outgoing queue is full\n");
  EXPECT_GT(dropped, 300'000u);
  EXPECT_EQ(count_of(printed, "\n"), dropped);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // their allocators keep freed memory
  EXPECT_LT(resident_after - std::min(resident_after, resident_before), 40u << 20);
#endif
}

TEST(InternalProxyTest, AServerThatTakesNoBytesLosesTheConnection) {
  ToolServer server;
  server.listen();
  InternalProxy proxy(Endpoint{"127.0.0.1", server.port()}, std::chrono::milliseconds(200));
  ASSERT_TRUE(server.accept());
  // With nothing to write the thread cannot stall, so it is seen before it goes.
  const std::string thread_name = platform::os_thread_name(kProxyThreadName);
  ASSERT_TRUE(test_support::wait_until_thread_there(thread_name));
  ::testing::internal::CaptureStderr();
  // More than the connection's buffers hold; the server reads nothing.
  const std::string text(64 * 1024, 'r');
  for (int i = 0; i < 128; ++i) proxy.send(record(text));
  ASSERT_TRUE(test_support::wait_until_thread_gone(thread_name));
  proxy.send(record("after"));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(printed, HasSubstr("bidi: Error writing to transport: Connection timed out, exiting loop\n"));
  EXPECT_THAT(printed, HasSubstr("ip: Failed to send buffered notification: Failed to send data to proxy\n"));
  EXPECT_TRUE(server.wait_for_close());
}

}  // namespace
}  // namespace burrowcast
