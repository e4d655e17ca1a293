#pragma once
// Logging a warning or an error from anywhere:
//
//   ledgerline::warn("Surface lost after ", elapsed, " in frame ", frame_index, "\n");
//   ledgerline::error("Failed to create systems: ", error);
//
// The message must start with text; the call's source position (file relative to the repository,
// line, column) travels with that first piece. Every text argument becomes one part as written,
// every duration one part in the duration text form, every other value one part holding its debug
// text. A trailing "\n" stays in the record, so the standard-error line is followed by an empty one.

#include <chrono>
#include <concepts>
#include <source_location>
#include <string_view>
#include <utility>

#include "ledgerline/duration_text.hpp"
#include "ledgerline/global_loggers.hpp"
#include "ledgerline/log_record.hpp"
#include "ledgerline/record_prefix.hpp"
#include "platform/debug_format.hpp"

namespace ledgerline {

// The first piece of a message together with where the logging call stands.
struct MessageStart {
  template <class Text>
    requires std::convertible_to<const Text&, std::string_view>
  MessageStart(const Text& text, std::source_location where = std::source_location::current())
      : text(text), where(where) {}

  std::string_view text;
  std::source_location where;
};

template <class T>
void push_message_part(LogRecord& record, const T& value) {
  if constexpr (std::convertible_to<const T&, std::string_view>) {
    push_record_part(record, std::string_view(value));
  } else if constexpr (std::same_as<T, DurationParts>) {
    record.parts.push_back(duration_text(value));
  } else if constexpr (requires { std::chrono::duration_cast<platform::Duration>(value); }) {
    record.parts.push_back(duration_text(std::chrono::duration_cast<platform::Duration>(value)));
  } else {
    record.parts.push_back(platform::debug_string(value));
  }
}

template <class... Values>
void log_message(LogRecord record, std::string_view first, const Values&... values) {
  push_record_part(record, first);
  (push_message_part(record, values), ...);
  dispatch_log_record(std::move(record));
}

template <class... Values>
void warn(MessageStart message, const Values&... values) {
  log_message(warn_record_prefix(message.where), message.text, values...);
}

template <class... Values>
void error(MessageStart message, const Values&... values) {
  log_message(error_record_prefix(message.where), message.text, values...);
}

}  // namespace ledgerline
