#pragma once
// The process-wide logger list. It starts with a StdErrorLogger, only ever grows, and lives until
// the process ends. Every record goes to every logger in list order, on the logging thread, after
// the list lock is released (so a logger may itself read the list).

#include <memory>
#include <vector>

#include "ledgerline/log_record.hpp"
#include "ledgerline/logger.hpp"

namespace ledgerline {

// Appends `logger` behind the loggers already there, under the writer lock.
void add_global_logger(std::shared_ptr<Logger> logger);

// A copy of the list, taken under the reader lock.
std::vector<std::shared_ptr<Logger>> snapshot_global_loggers();

// Hands every logger its own copy of the record, in list order. Never fails.
void dispatch_log_record(LogRecord record);

}  // namespace ledgerline
