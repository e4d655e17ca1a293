#include "ledgerline/global_loggers.hpp"

#include <mutex>
#include <shared_mutex>

#include "ledgerline/byte_spin_lock.hpp"
#include "ledgerline/std_error_logger.hpp"

namespace ledgerline {
namespace {

struct GlobalLoggers {
  ByteSpinLock lock;
  std::vector<std::shared_ptr<Logger>> loggers;
};

// Made on first use and never destroyed, so threads may log while the process exits.
GlobalLoggers& global_loggers() {
  static GlobalLoggers* const list = [] {
    auto* made = new GlobalLoggers();
    made->loggers.push_back(std::make_shared<StdErrorLogger>());
    return made;
  }();
  return *list;
}

}  // namespace

void add_global_logger(std::shared_ptr<Logger> logger) {
  GlobalLoggers& list = global_loggers();
  std::lock_guard writer(list.lock);
  list.loggers.push_back(std::move(logger));
}

std::vector<std::shared_ptr<Logger>> snapshot_global_loggers() {
  GlobalLoggers& list = global_loggers();
  std::shared_lock reader(list.lock);
  return list.loggers;
}

void dispatch_log_record(LogRecord record) {
  std::vector<std::shared_ptr<Logger>> loggers = snapshot_global_loggers();
  if (loggers.empty()) return;
  for (size_t i = 0; i + 1 < loggers.size(); ++i) loggers[i]->log_record(clone_log_record(record));
  // The last logger may as well take the record itself: it is its own copy all the same.
  loggers.back()->log_record(std::move(record));
}

}  // namespace ledgerline
