/*
 * Builds and copies log records, whose text is their parts joined in order, and appends an
 * elapsed-time stamp measured from the first call to logger_start_instant.
 */
#include "ledgerline/log_record.hpp"

#include "ledgerline/duration_text.hpp"
#include "platform/debug_format.hpp"

namespace ledgerline {

std::string LogRecord::text() const {
  size_t length = 0;
  // Summing the part lengths first lets the result be allocated once.
  for (const auto& part : parts) length += part.size();
  std::string out;
  out.reserve(length);
  for (const auto& part : parts) out += part;
  return out;
}

void LogRecord::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "LogRecord").field("parts", parts).field("level", static_cast<unsigned>(level)).finish();
}

void push_record_part(LogRecord& record, std::string_view text) { record.parts.emplace_back(text); }

// The copy is built from the record's parts and level, so the caller's record is left as it was.
LogRecord clone_log_record(const LogRecord& record) { return LogRecord{record.parts, record.level}; }

platform::Instant logger_start_instant() {
  // A function-local static is initialised once, on the first call, even with several threads
  // calling.
  static const platform::Instant start = platform::Instant::now();
  return start;
}

void append_elapsed_stamp(LogRecord& record, std::optional<platform::Instant> stamp) {
  // The stamp instant is read before the start instant, so the very first stamp is zero.
  platform::Instant at = stamp ? *stamp : platform::Instant::now();
  std::string part = "[";
  // A stamp 1.5 ms after the start instant gives the part "[1.5ms] ".
  append_duration_text(part, DurationParts::from(at.saturating_duration_since(logger_start_instant())));
  part += "] ";
  record.parts.push_back(std::move(part));
}

}  // namespace ledgerline
