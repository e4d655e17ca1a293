#pragma once
// The logger every process starts with: each record as one line on standard error.

#include "ledgerline/logger.hpp"

namespace ledgerline {

class StdErrorLogger final : public Logger {
 public:
  void fmt(platform::DebugFormatter& f) const override;
  // Writes the parts and a newline with one writev (continued after a short write), holding the
  // standard-error stream's lock so that records of different threads never interleave. A failed
  // write is a fatal stop ("Can't log to stderr").
  void log_record(LogRecord record) override;
};

}  // namespace ledgerline
