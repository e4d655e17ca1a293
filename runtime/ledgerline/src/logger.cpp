/*
 * Lets a logger be driven as a future: log_record_async wraps the logger and the record in a
 * future that, on its first poll, hands the record to log_record and is ready at once. The future
 * keeps the logger alive through shared_from_this, so the logger must already be owned by a
 * shared_ptr.
 */
#include "ledgerline/logger.hpp"

#include "platform/fatal.hpp"

namespace ledgerline {
namespace {

class LogRecordOnPoll final : public futures::Future<futures::Unit> {
 public:
  LogRecordOnPoll(std::shared_ptr<Logger> logger, LogRecord record) : logger_(std::move(logger)), record_(std::move(record)) {}

  futures::Poll<futures::Unit> poll(const futures::Waker&) override {
    // A null logger_ marks a future that already logged, so a second poll is fatal.
    if (!logger_) platform::fatal("`async fn` resumed after completion");
    std::shared_ptr<Logger> logger = std::move(logger_);
    logger_ = nullptr;
    logger->log_record(std::move(record_));
    return futures::Unit{};
  }

 private:
  std::shared_ptr<Logger> logger_;  // null once the record was logged
  LogRecord record_;
};

}  // namespace

futures::BoxFuture<futures::Unit> Logger::log_record_async(LogRecord record) {
  return std::make_unique<LogRecordOnPoll>(shared_from_this(), std::move(record));
}

}  // namespace ledgerline
