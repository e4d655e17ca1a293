#pragma once
// Logging contexts. Every record is stamped with the context it was made in: a task context stands
// for one unit of work (a task, a pool worker, one main-thread operation) and carries a label, a task
// id and the time spent in each named interval; a child context is one more nesting level under
// another context. Each thread has a current context, made lazily as its "Default task". Executors
// install a task's context around each poll with a ContextScope.
//
// When the last reference to a task context goes, it reports its interval statistics (when there
// are any) and, unless it is a "Default task", a "Finished task `label`" record. A parent that loses
// its last reference through its child's end reports before the child.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ledgerline/duration_text.hpp"

namespace platform {
class DebugFormatter;
}

namespace ledgerline {

struct LogRecord;

namespace detail {
struct ContextState;
}

inline constexpr std::string_view kDefaultTaskLabel = "Default task";

// A shared, reference-counted handle; copies may cross threads.
class Context {
 public:
  Context(const Context& other) noexcept;
  Context(Context&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
  Context& operator=(const Context& other) noexcept;
  Context& operator=(Context&& other) noexcept;
  ~Context();

  // A task context with the next task id (a counter of its own, not the runtime's TaskID).
  static Context new_task(std::string label, std::optional<Context> parent = std::nullopt);
  // A plain nesting level under `parent`, with the parent's mark.
  static Context new_child(Context parent);
  // Makes `context` the calling thread's current context and releases the one the slot held (which
  // may run that context's end report). Callers that swap a context in keep the old one and put it
  // back the same way; ContextScope does both.
  static void set_current(Context context);

  bool is_task() const;
  // Present for task contexts only.
  std::optional<uint64_t> task_id() const;
  std::optional<std::string_view> label() const;
  // The number of ancestors (0 for a root).
  uint32_t depth() const;
  // Records made in a marked context start with "T" instead of a blank. Nothing sets the mark yet.
  bool marked() const;
  // The context itself when it is a task context, else its first ancestor that is one.
  Context nearest_task() const;

  // Adds `elapsed` to the nearest task context's total for `name`.
  void add_interval_time(std::string_view name, DurationParts elapsed) const;
  // The nearest task context's totals, ordered by name.
  std::vector<std::pair<std::string, DurationParts>> statistics() const;

  bool same_as(const Context& other) const { return state_ == other.state_; }
  void fmt(platform::DebugFormatter& f) const;

 private:
  friend Context current_context();
  friend void append_context_parts(LogRecord& record);
  explicit Context(detail::ContextState* adopted) : state_(adopted) {}
  detail::ContextState* state_;
};

// A new reference to the calling thread's current context; on a thread's first use that is its
// "Default task". Calling it while the thread's storage is torn down is a fatal stop.
Context current_context();

// Appends the parts every context-stamped record starts with: "T" or " " for the current context's
// mark, one " " per ancestor, and the nearest task context's id followed by a blank.
void append_context_parts(LogRecord& record);

// Installs a context as the thread's current one and puts the previous one back when it ends, so
// nested scopes (an executor polling in place inside another poll) restore in order.
class ContextScope {
 public:
  explicit ContextScope(Context context);
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
  ~ContextScope();

 private:
  Context previous_;
};

}  // namespace ledgerline
