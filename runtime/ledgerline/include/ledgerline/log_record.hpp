#pragma once
// A log record: text parts that loggers emit concatenated, with no separator, and a level byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instant.hpp"

namespace platform {
class DebugFormatter;
}

namespace ledgerline {

enum class LogLevel : uint8_t {
  TaskFinished = 2,  // "Finished task " report of a task context
  Perfwarn = 4,      // interval begin and end, context statistics
  Warn = 5,
  Error = 6,
};

struct LogRecord {
  std::vector<std::string> parts;
  LogLevel level = LogLevel::Warn;

  // The parts joined: what every logger emits for the record (the standard-error logger adds a
  // newline).
  std::string text() const;
  void fmt(platform::DebugFormatter& f) const;
};

void push_record_part(LogRecord& record, std::string_view text);
LogRecord clone_log_record(const LogRecord& record);

// The instant on the monotonic clock from which record stamps count; fixed by the first stamp.
platform::Instant logger_start_instant();

// Appends "[<time since logger_start_instant>] " for `stamp`, or for now. An instant before the
// start counts as zero, so the first stamp of the process reads [0ns].
void append_elapsed_stamp(LogRecord& record, std::optional<platform::Instant> stamp = std::nullopt);

}  // namespace ledgerline
