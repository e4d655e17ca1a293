#pragma once
// A named stretch of work that may be slow. Beginning it logs a PERFWARN BEGIN record; ending it
// (explicitly, or when it is destroyed unended) logs "PERWARN: END [<stamp>] <name> [interval took
// <time>] " and adds the measured time to the statistics of the task context that is current on
// the ending thread, which reports them when it ends.
//
//   auto lighting = ledgerline::PerfwarnInterval::begin("Terrain lighting");
//   bake_lighting();
//   std::move(lighting).end();  // or let it go out of scope
//
// An interval may be held across suspension points; it charges whichever task context is current
// where it ends.

#include <cstddef>
#include <source_location>
#include <string_view>

#include "ledgerline/duration_text.hpp"
#include "ledgerline/log_record.hpp"
#include "ledgerline/record_prefix.hpp"
#include "platform/instant.hpp"

namespace ledgerline {

class PerfwarnInterval;

// Dispatches the BEGIN record, then reads the clock, so logging the record is not part of the
// interval. `name` must outlive the interval (it is meant to be static text).
PerfwarnInterval perfwarn_interval_start(LogRecord begin_record, std::string_view name);

class PerfwarnInterval {
 public:
  // Builds the BEGIN record at the caller's position with the name as its message, then starts.
  template <size_t N>
  static PerfwarnInterval begin(const char (&name)[N], std::source_location where = std::source_location::current()) {
    LogRecord record = perfwarn_begin_record(where);
    push_record_part(record, name);
    return perfwarn_interval_start(std::move(record), name);
  }

  PerfwarnInterval(PerfwarnInterval&& other) noexcept;
  PerfwarnInterval& operator=(PerfwarnInterval&&) = delete;
  PerfwarnInterval(const PerfwarnInterval&) = delete;
  PerfwarnInterval& operator=(const PerfwarnInterval&) = delete;
  ~PerfwarnInterval();

  // Ends the interval now: charges the time and logs the END record.
  void end() &&;

  std::string_view name() const { return name_; }
  platform::Instant start() const { return start_; }

 private:
  friend PerfwarnInterval perfwarn_interval_start(LogRecord begin_record, std::string_view name);
  PerfwarnInterval(platform::Instant start, std::string_view name) : start_(start), name_(name) {}
  void perfwarn_interval_end();

  platform::Instant start_;
  std::string_view name_;
  // The END record reports the measured time times this; the statistics get the time unscaled.
  float scale_ = 1.0f;
  bool running_ = true;
};

// The reported interval length: seconds in single precision times `scale`, back to the nearest
// whole nanosecond (ties to even). A negative, infinite, NaN or too large result is a fatal stop.
DurationParts scaled_interval_length(DurationParts elapsed, float scale);

}  // namespace ledgerline
