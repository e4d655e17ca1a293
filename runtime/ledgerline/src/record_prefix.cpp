/*
 * Builds the opening parts of WARN, ERROR and PERFWARN BEGIN records: the context parts, the level
 * text, the source file relative to the repository root, ":line:column ", then an elapsed stamp.
 * The overloads taking a std::source_location forward to those taking file, line and column. Only
 * the PERFWARN BEGIN record carries its own instant; the others are stamped when the stamp is
 * appended.
 */
#include "ledgerline/record_prefix.hpp"

#include <charconv>
#include <optional>

#include "ledgerline/context.hpp"

namespace ledgerline {
namespace {

LogRecord record_prefix(LogLevel level, std::string_view level_text, std::string_view file, uint32_t line, uint32_t column,
                        std::optional<platform::Instant> stamp) {
  LogRecord record{{}, level};
  append_context_parts(record);
  record.parts.emplace_back(level_text);
  record.parts.emplace_back(repository_relative_path(file));
  // A uint32_t has at most 10 decimal digits, so the text is at most 1 + 10 + 1 + 10 + 1 = 23
  // chars.
  char text[32];  // ":" line ":" column " ", both at most 10 digits
  char* end = text;
  *end++ = ':';
  end = std::to_chars(end, end + 10, line).ptr;
  *end++ = ':';
  end = std::to_chars(end, end + 10, column).ptr;
  *end++ = ' ';
  // Built from the range up to end, so no terminating null is needed.
  record.parts.emplace_back(text, end);
  append_elapsed_stamp(record, stamp);
  return record;
}

}  // namespace

std::string_view repository_relative_path(std::string_view file) {
  // The root macro is a string literal joined with "/" at compile time; a path outside the root
  // comes back unchanged.
  constexpr std::string_view root = LEDGERLINE_REPOSITORY_ROOT "/";
  if (file.starts_with(root)) file.remove_prefix(root.size());
  return file;
}

LogRecord warn_record_prefix(std::string_view file, uint32_t line, uint32_t column) {
  // With no stamp given, append_elapsed_stamp reads the clock itself, after the other parts are
  // built.
  return record_prefix(LogLevel::Warn, "WARN: ", file, line, column, std::nullopt);
}

LogRecord error_record_prefix(std::string_view file, uint32_t line, uint32_t column) {
  return record_prefix(LogLevel::Error, "ERROR: ", file, line, column, std::nullopt);
}

LogRecord perfwarn_begin_record(std::string_view file, uint32_t line, uint32_t column) {
  // The clock is read before anything else, so the stamp is the moment the interval was asked for.
  platform::Instant begin = platform::Instant::now();
  return record_prefix(LogLevel::Perfwarn, "PERFWARN: BEGIN ", file, line, column, begin);
}

LogRecord warn_record_prefix(const std::source_location& where) {
  return warn_record_prefix(where.file_name(), where.line(), where.column());
}

LogRecord error_record_prefix(const std::source_location& where) {
  return error_record_prefix(where.file_name(), where.line(), where.column());
}

LogRecord perfwarn_begin_record(const std::source_location& where) {
  return perfwarn_begin_record(where.file_name(), where.line(), where.column());
}

}  // namespace ledgerline
