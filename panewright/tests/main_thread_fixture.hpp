#pragma once
// Runs a scenario on the first thread under application::main. The scenario ends the run loop with
// PanewrightHost_StopMainThread, and application::main then returns to the test.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ledgerline/global_loggers.hpp"
#include "ledgerline/logger.hpp"
#include "panewright/application.hpp"
#include "panewright/on_main_thread.hpp"
#include "platform/debug_format.hpp"

namespace panewright_test {

inline void run_on_main_thread(platform::UniqueFunction<void()> scenario) {
  panewright::application::main([scenario = std::move(scenario)]() mutable {
    panewright::on_main_thread("scenario", std::move(scenario));
  });
}

// A logger that keeps the text of every record it is given.
class CapturingLogger final : public ledgerline::Logger {
 public:
  static std::shared_ptr<CapturingLogger> install() {
    auto logger = std::make_shared<CapturingLogger>();
    ledgerline::add_global_logger(logger);
    return logger;
  }
  void fmt(platform::DebugFormatter& f) const override { f.write("CapturingLogger"); }
  void log_record(ledgerline::LogRecord record) override {
    std::lock_guard lock(mutex_);
    texts_.push_back(record.text());
  }
  std::vector<std::string> texts() {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  size_t count_containing(const std::string& needle) {
    size_t n = 0;
    for (const auto& text : texts()) n += text.find(needle) != std::string::npos;
    return n;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
};

}  // namespace panewright_test
