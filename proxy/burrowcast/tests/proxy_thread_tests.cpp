/*
 * Tests proxy_thread_loop, which runs on one thread over a connected socket. It reads
 * length-prefixed frames from the tool server, answers each through answer_frame with the global
 * tool registry, and writes the frames taken from an outgoing channel. It ends when the server
 * closes or resets, when every sender is gone, when a header is too long, or when a write stalls
 * past its limit. The fixture connects a socket to a loopback ToolServer and makes the channel;
 * start() hands the socket, a duplicate of it for writing, and the receiver to a thread, which
 * signals its end through a promise.
 */
#include "burrowcast/bidirectional_proxy.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "burrowcast/frame.hpp"
#include "burrowcast/frame_handler.hpp"
#include "time_allowance.hpp"
#include "tool_server.hpp"

namespace burrowcast {
namespace {

using ::testing::HasSubstr;
using test_support::ToolServer;

// The capacity passed to outgoing_channel.
constexpr size_t kOutgoingLimit = 10000;

// The proxy thread on a real loopback connection to a test server. The outgoing channel and the
// bytes the server sends before `start` are both there for the thread's first pass.
class ProxyThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.listen();
    auto connected = Socket::connect(Endpoint{"127.0.0.1", server_.port()});
    ASSERT_TRUE(connected.is_ok());
    ASSERT_TRUE(server_.accept());
    reader_ = std::move(connected).value();
    auto [frames, outgoing] = outgoing_channel(kOutgoingLimit);
    frames_ = std::move(frames);
    outgoing_ = std::move(outgoing);
  }

  void TearDown() override {
    // Dropping the only sender disconnects the channel, and the loop returns.
    frames_ = OutgoingSender();  // disconnects the channel: the thread ends
    // Only a test that called start has a thread to wait for. The bounded wait records a failure
    // if the loop has not ended within kWaitLimit.
    if (thread_.joinable()) {
      EXPECT_EQ(ended_.wait_for(test_support::kWaitLimit), std::future_status::ready);
      thread_.join();
    }
  }

  void start(std::chrono::milliseconds write_stall_limit = kWriteStallLimit) {
    // The duplicate handle writes while the original reads, so each can be moved into the loop
    // separately.
    auto writer = reader_.duplicate();
    ASSERT_TRUE(writer.is_ok());
    std::promise<void> ended;
    ended_ = ended.get_future();
    // The socket and the receiver are moved out of the fixture, so start can run only once per
    // test.
    thread_ = std::thread([reader = std::move(reader_), writer = std::move(writer).value(), outgoing = std::move(outgoing_),
                           ended = std::move(ended), write_stall_limit]() mutable {
      proxy_thread_loop(
          std::move(reader), std::move(writer), std::move(outgoing),
          [](std::string_view payload) { return answer_frame(ToolRegistry::global(), payload); }, write_stall_limit);
      // Setting the promise after the loop returns lets thread_ended wait with a time limit, which
      // a join cannot do.
      ended.set_value();
    });
  }

  // Waits at most kWaitLimit; false means the loop is still running.
  bool thread_ended() { return ended_.wait_for(test_support::kWaitLimit) == std::future_status::ready; }

  ToolServer server_;
  Socket reader_;
  OutgoingSender frames_;
  OutgoingReceiver outgoing_;
  std::thread thread_;
  std::future<void> ended_;
};

std::string request(std::string_view method, std::string_view id) {
  return R"({"jsonrpc":"2.0","method":")" + std::string(method) + R"(","id":)" + std::string(id) + "}";
}
// Every method these tests send is unknown to the registry except tools/list, so -32601 is the
// expected answer.
std::string not_found(std::string_view id) {
  return R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found","data":null},"id":)" + std::string(id) + "}";
}

TEST_F(ProxyThreadTest, TheResponseLeavesBeforeANotificationQueuedForTheSamePass) {
  server_.send_frame(request("ping", "1"));
  frames_.send(R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/record","params":"r"})");
  // The request and the notification are both waiting on the first pass, and the answer must still
  // leave first.
  start();
  EXPECT_EQ(server_.read_frame(), not_found("1"));
  EXPECT_EQ(server_.read_frame(), R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/record","params":"r"})");
}

TEST_F(ProxyThreadTest, AnswersFramesSplitAcrossReadsAndSharingOneRead) {
  start();
  std::string split = *encode_frame(request("a", "1"));
  server_.send_bytes(split.substr(0, 3));
  // The sleeps let the thread make passes that see only 3 header bytes, then a full header with
  // part of the payload.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // several passes see a partial header
  server_.send_bytes(split.substr(3, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  server_.send_bytes(split.substr(13));
  EXPECT_EQ(server_.read_frame(), not_found("1"));

  // Two frames in one write, then every kind of id.
  server_.send_bytes(*encode_frame(request("b", R"("two")")) + *encode_frame(request("c", R"({"z":1,"a":[null]})")));
  server_.send_frame(request("d", "null"));
  EXPECT_EQ(server_.read_frame(), not_found(R"("two")"));
  // The object id is echoed back with its keys sorted.
  EXPECT_EQ(server_.read_frame(), not_found(R"({"a":[null],"z":1})"));
  EXPECT_EQ(server_.read_frame(), not_found("null"));

  // Text that is not JSON is answered, and the connection goes on.
  server_.send_frame("{oops");
  auto refused = server_.read_frame();
  ASSERT_TRUE(refused.has_value());
  // Only the start and end are fixed, because the data is the JSON reader's message. The id is
  // null because none could be read.
  EXPECT_EQ(refused->rfind(R"({"jsonrpc":"2.0","error":{"code":-32700,"message":"Parse error","data":")", 0), 0u) << *refused;
  EXPECT_NE(refused->find(R"("},"id":null})"), std::string::npos) << *refused;
  server_.send_frame(request("e", "5"));
  EXPECT_EQ(server_.read_frame(), not_found("5"));
}

TEST_F(ProxyThreadTest, AcceptsAFrameAtTheLimitAndClosesOnALongerOne) {
  start();
  std::string at_limit = request("tools/list", "1");
  // The spaces after the JSON keep it valid and bring the frame to exactly the 10000-byte limit,
  // which is accepted.
  at_limit.resize(10000, ' ');
  server_.send_frame(at_limit);
  auto listing = server_.read_frame();
  ASSERT_TRUE(listing.has_value());
  EXPECT_THAT(*listing, HasSubstr(R"("name":"run_latest_tool"}]},"id":1})"));

  ::testing::internal::CaptureStderr();
  // The header alone makes the thread log the line and close; 0x2711 is 10001.
  server_.send_bytes(std::string("\x11\x27\x00\x00", 4));  // 10001
  EXPECT_TRUE(server_.wait_for_close());
  EXPECT_TRUE(thread_ended());
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("ERROR: Invalid message size 10001 detected. Buffer contents: [17, 39, 0, 0]\n"));
}

TEST_F(ProxyThreadTest, AnswersWhatArrivedThenEndsWhenTheServerStopsSending) {
  start();
  ::testing::internal::CaptureStderr();
  server_.send_frame(request("last", "8"));
  // The server only stops sending, so the request already sent is still answered before the thread
  // sees the close.
  server_.shutdown_sending();
  EXPECT_EQ(server_.read_frame(), not_found("8"));
  EXPECT_TRUE(server_.wait_for_close());
  EXPECT_TRUE(thread_ended());
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("bidi: Connection closed by the tool server, exiting loop\n"));
}

TEST_F(ProxyThreadTest, EndsWhenEverySenderIsGone) {
  start();
  ::testing::internal::CaptureStderr();
  // frames_ holds the only sender, so replacing it ends the loop with the channel message.
  frames_ = OutgoingSender();
  EXPECT_TRUE(server_.wait_for_close());
  EXPECT_TRUE(thread_ended());
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("bidi: Channel disconnected, exiting loop\n"));
}

TEST_F(ProxyThreadTest, EndsWhenTheConnectionIsReset) {
  start();
  ::testing::internal::CaptureStderr();
  // No close is awaited, since the reset already ends the connection; the read error is logged
  // instead.
  server_.reset_connection();
  EXPECT_TRUE(thread_ended());
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("Error reading from transport: Connection reset by peer\n"));
}

std::string parse_error(std::string_view data) {
  return R"({"jsonrpc":"2.0","error":{"code":-32700,"message":"Parse error","data":")" + std::string(data) + R"("},"id":null})";
}

TEST_F(ProxyThreadTest, HostileFramesAreAnsweredAndTheConnectionGoesOn) {
  start();
  ::testing::internal::CaptureStderr();
  // "1e309", beyond the range of a double, as it arrives on the wire.
  server_.send_bytes(std::string("\x05\x00\x00\x00\x31\x65\x33\x30\x39", 9));
  // A number out of double range is refused as a parse error instead of being read as infinity.
  EXPECT_EQ(server_.read_frame(), parse_error("number overflow parsing '1e309'"));
  // An id of 750 nested arrays: a 1545-byte payload.
  std::string nested = R"({"jsonrpc":"2.0","method":"tools/list","id":)" + std::string(750, '[') + std::string(750, ']') + "}";
  // The 44-byte prefix, 1500 brackets and the closing brace give 1545. That is far below the frame
  // limit, so only the nesting limit refuses it.
  ASSERT_EQ(nested.size(), 1545u);
  server_.send_frame(nested);
  EXPECT_EQ(server_.read_frame(), parse_error("arrays and objects nested deeper than 32 levels"));
  server_.send_frame(request("after", "2"));
  // A request after the hostile frames is still answered.
  EXPECT_EQ(server_.read_frame(), not_found("2"));
  ::testing::internal::GetCapturedStderr();
}

// Notifications from the server get no answer, so the flood is taken in without the server reading.
TEST_F(ProxyThreadTest, AnswersPromptlyAfterAFloodOfSmallFrames) {
  start();
  // Each flood frame carries a 150-byte string and gets no answer.
  const std::string small = *encode_frame(R"({"jsonrpc":"2.0","method":"burrowcast/flood","params":")" + std::string(150, 'f') + R"("})");
  std::string flood;
  while (flood.size() < 6'400'000) flood += small;
  ::testing::internal::CaptureStderr();
  auto began = std::chrono::steady_clock::now();
  server_.send_bytes(flood);
  server_.send_frame(request("after", "3"));
  // The answer to this request comes only after every flood frame is handled, so the time measured
  // includes all of them.
  EXPECT_EQ(server_.read_frame(), not_found("3"));
  auto took = std::chrono::steady_clock::now() - began;
  ::testing::internal::GetCapturedStderr();
  EXPECT_LT(took, test_support::kLinearWorkAllowance) << flood.size() / small.size() << " frames took "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST_F(ProxyThreadTest, GivesUpOnAServerThatTakesNoBytes) {
  // More than the connection's buffers hold (a few megabytes on loopback) while the server reads nothing.
  for (int i = 0; i < 64; ++i) frames_.send(std::string(256 * 1024, 'x'));
  ::testing::internal::CaptureStderr();
  // With a 200 ms stall limit the blocked write gives up and the loop ends with a timeout.
  start(std::chrono::milliseconds(200));
  EXPECT_TRUE(thread_ended());
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("bidi: Error writing to transport: Connection timed out, exiting loop\n"));
  EXPECT_TRUE(server_.wait_for_close());
}

}  // namespace
}  // namespace burrowcast
