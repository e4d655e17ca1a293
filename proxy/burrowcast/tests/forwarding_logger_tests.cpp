/*
 * Tests that a ForwardingLogger turns each ledgerline record into one notification, sent through
 * an InternalProxy to a loopback test server. The fixture starts a listening ToolServer, connects
 * a proxy to it and accepts before it builds the logger, so records go over a live connection.
 * forwarded_text reads one frame and checks its method and key count. The tests cover the exact
 * joining of parts, the single poll of the asynchronous form, and records dispatched through the
 * global logger list before any server listens, which arrive after the start notification the
 * proxy queued first.
 */
#include "burrowcast/forwarding_logger.hpp"

#include <gtest/gtest.h>

#include "ledgerline/global_loggers.hpp"
#include "platform/debug_format.hpp"
#include "testkit/counting_waker.hpp"
#include "tool_server.hpp"

namespace burrowcast {
namespace {

using test_support::ToolServer;

ledgerline::LogRecord record_of(std::vector<std::string> parts) { return ledgerline::LogRecord{std::move(parts)}; }

// What the server got as one record's text; fails the test on anything else.
std::string forwarded_text(ToolServer& server) {
  // An empty optional means no frame arrived within the server's read.
  auto frame = server.read_frame();
  if (!frame) {
    ADD_FAILURE() << "no frame arrived";
    // An empty string is returned instead of aborting, so the caller's own comparison also fails
    // and shows what was expected.
    return {};
  }
  Json message = Json::parse(*frame);
  EXPECT_EQ(message["method"], "burrowcast/ledgerline/record") << *frame;
  // A notification has jsonrpc, method and params and no id, as the start notification read at the
  // end of this file shows.
  EXPECT_EQ(message.size(), 3u) << *frame;
  return message["params"].get<std::string>();
}

class ForwardingLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.listen();
    proxy_ = std::make_unique<InternalProxy>(Endpoint{"127.0.0.1", server_.port()});
    // The proxy was already built against the listening port, so accept takes the connection it
    // made.
    ASSERT_TRUE(server_.accept());
    logger_ = std::make_shared<ForwardingLogger>(*proxy_);
  }

  ToolServer server_;
  std::unique_ptr<InternalProxy> proxy_;
  std::shared_ptr<ForwardingLogger> logger_;
};

TEST_F(ForwardingLoggerTest, ForwardsThePartsJoinedExactly) {
  const std::vector<std::vector<std::string>> records = {
      {" 0 ", "WARN: ", "a.cpp:1:2 ", "[0ns] ", "no newline"},
      {"ends with its own newline\n"},
      {"quote \" backslash \\ tab \t bell \x07 é"},
      {},
      {"", ""},
  };
  // All records are logged before any is read, so the server must receive them in logging order.
  // The empty part list and the two empty parts both join to "".
  for (const auto& parts : records) logger_->log_record(record_of(parts));
  for (const auto& parts : records) {
    std::string joined;
    for (const auto& part : parts) joined += part;
    EXPECT_EQ(forwarded_text(server_), joined);
  }
  // The debug form shows only the type name.
  EXPECT_EQ(platform::debug_string(*logger_), "ForwardingLogger");
}

TEST_F(ForwardingLoggerTest, TheAsynchronousFormForwardsOnItsFirstPoll) {
  testkit::CountingWaker waker;
  // Dropping the returned step before any poll sends nothing, so the first frame the server reads
  // is "sent on poll".
  auto dropped = logger_->log_record_async(record_of({"never sent"}));
  dropped.reset();
  auto step = logger_->log_record_async(record_of({"sent on poll"}));
  EXPECT_TRUE(step->poll(waker.waker()).is_ready());
  EXPECT_EQ(forwarded_text(server_), "sent on poll");
  // A completed step must not be polled again; doing so aborts the process with this message.
  EXPECT_DEATH(step->poll(waker.waker()), "`async fn` resumed after completion");
}

TEST(ForwardingLoggerListTest, RecordsLoggedBeforeAServerListensFollowTheStartNotification) {
  ToolServer server;
  // Never destroyed: the logger list keeps the logger, and the logger the proxy, for good.
  auto* proxy = new InternalProxy(Endpoint{"127.0.0.1", server.port()});
  // No server listens yet, so this start notification waits in the proxy's queue ahead of every
  // record.
  proxy->send(ledgerline_new_notification());
  ledgerline::add_global_logger(std::make_shared<ForwardingLogger>(*proxy));
  ledgerline::dispatch_log_record(record_of({"first ", "record"}));
  ledgerline::dispatch_log_record(record_of({"second record\n"}));

  server.listen();
  // This dispatch comes after listen, so the proxy connects and flushes its queue oldest first,
  // ending with this record.
  ledgerline::dispatch_log_record(record_of({"third record"}));
  ASSERT_TRUE(server.accept());
  EXPECT_EQ(server.read_frame(), R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/new","params":null})");
  EXPECT_EQ(forwarded_text(server), "first record");
  EXPECT_EQ(forwarded_text(server), "second record\n");
  EXPECT_EQ(forwarded_text(server), "third record");
}

}  // namespace
}  // namespace burrowcast
