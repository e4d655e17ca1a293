#pragma once
// The logger interface. Loggers are shared by reference count (std::shared_ptr) and called from any
// thread, one record at a time per call, each call with a record of its own.

#include <memory>

#include "futures/future.hpp"
#include "futures/unit.hpp"
#include "ledgerline/log_record.hpp"

namespace platform {
class DebugFormatter;
}

namespace ledgerline {

class Logger : public std::enable_shared_from_this<Logger> {
 public:
  virtual ~Logger() = default;

  // The logger's debug text (its name).
  virtual void fmt(platform::DebugFormatter& f) const = 0;
  // Emits the record before returning. The only operation the dispatch uses.
  virtual void log_record(LogRecord record) = 0;
  // A future that owns the record and the logger and runs log_record on its first poll; polling it
  // again is a fatal stop, dropping it unpolled drops the record. The logger must be owned by a
  // shared_ptr.
  virtual futures::BoxFuture<futures::Unit> log_record_async(LogRecord record);
  // Kept free for later use; nothing calls it.
  virtual void reserved_hook() {}
};

}  // namespace ledgerline
