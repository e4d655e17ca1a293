#pragma once
// A logger that keeps what it receives, for tests that check records by their text. It joins the
// global list once per test program (the list never shrinks) and is cleared by each test.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ledgerline/global_loggers.hpp"
#include "ledgerline/logger.hpp"
#include "platform/debug_format.hpp"

namespace ledgerline_test {

class RecordingLogger final : public ledgerline::Logger {
 public:
  explicit RecordingLogger(std::string name = "RecordingLogger") : name_(std::move(name)) {}

  void fmt(platform::DebugFormatter& f) const override { f.write(name_); }
  void log_record(ledgerline::LogRecord record) override {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
  }

  std::vector<ledgerline::LogRecord> records() const {
    std::lock_guard lock(mutex_);
    std::vector<ledgerline::LogRecord> copy;
    for (const auto& record : records_) copy.push_back(ledgerline::clone_log_record(record));
    return copy;
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& record : records_) texts.push_back(record.text());
    return texts;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

  // The one recording logger of the global list, cleared.
  static RecordingLogger& global() {
    static std::shared_ptr<RecordingLogger> installed = [] {
      auto logger = std::make_shared<RecordingLogger>();
      ledgerline::add_global_logger(logger);
      return logger;
    }();
    installed->clear();
    return *installed;
  }

 private:
  std::string name_;
  mutable std::mutex mutex_;
  std::vector<ledgerline::LogRecord> records_;
};

}  // namespace ledgerline_test
