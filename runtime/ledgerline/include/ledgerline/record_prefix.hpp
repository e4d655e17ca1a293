#pragma once
// The start of every WARN, ERROR and PERFWARN BEGIN record:
//   mark, one blank per ancestor, "<task id> ", level text, "<file>:<line>:<column> ", "[<since start>] "
// The caller appends its message parts and dispatches the record.

#include <cstdint>
#include <source_location>
#include <string_view>

#include "ledgerline/log_record.hpp"

namespace ledgerline {

LogRecord warn_record_prefix(std::string_view file, uint32_t line, uint32_t column);
LogRecord error_record_prefix(std::string_view file, uint32_t line, uint32_t column);
// Stamped with the moment it is called.
LogRecord perfwarn_begin_record(std::string_view file, uint32_t line, uint32_t column);

// The same, for a std::source_location.
LogRecord warn_record_prefix(const std::source_location& where);
LogRecord error_record_prefix(const std::source_location& where);
LogRecord perfwarn_begin_record(const std::source_location& where);

// `file` relative to the repository. The build maps the repository's path away already; a path that
// still starts with it (a build without the mapping) loses it here.
std::string_view repository_relative_path(std::string_view file);

}  // namespace ledgerline
