/*
 * Implements Context handles over heap ContextState nodes, each counted by references and each
 * owning one reference to its parent. Task nodes carry a label, an id and interval totals under a
 * mutex, while child nodes borrow their nearest task's totals. A thread-local slot holds one
 * reference to the current context, made lazily as a Default task and released at thread exit by a
 * thread_local destructor. When a node's count reaches zero it releases its parent first, then
 * dispatches its statistics and its finished report.
 */
#include "ledgerline/context.hpp"

#include <atomic>
#include <charconv>
#include <map>

#include "ledgerline/global_loggers.hpp"
#include "ledgerline/log_record.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/poison_mutex.hpp"

namespace ledgerline {
namespace detail {

constexpr std::string_view kStatisticsPoisoned = "Context statistics lock poisoned";

struct TaskPart {
  TaskPart(std::string label, uint64_t task_id) : label(std::move(label)), task_id(task_id) {}
  std::string label;
  uint64_t task_id;
  platform::PoisonMutex statistics_mutex;
  std::map<std::string, DurationParts, std::less<>> statistics;
};

struct ContextState {
  // The creator's reference; Context(adopted) takes it over without a retain.
  std::atomic<uint32_t> references{1};
  std::optional<TaskPart> task;
  ContextState* parent = nullptr;  // owns one reference
  bool marked = false;
  uint32_t depth = 0;
  // This context or an ancestor, kept alive through the parent chain.
  ContextState* nearest_task = nullptr;

  ~ContextState();
};

namespace {

void retain(ContextState* state) {
  // Relaxed suffices because the caller already holds a reference, and the acq_rel decrement in
  // release orders all prior use before the delete.
  if (state) state->references.fetch_add(1, std::memory_order_relaxed);
}

void release(ContextState* state) {
  // Only the release that drops the count from 1 to 0 deletes the node.
  if (state && state->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete state;
}

std::atomic<uint64_t> next_context_task_id{0};

std::string task_id_part(uint64_t task_id) {
  char digits[24];
  // A uint64 needs at most 20 digits, which leaves room for the blank; id 42 gives "42 ".
  char* end = std::to_chars(digits, digits + 20, task_id).ptr;
  *end++ = ' ';
  return std::string(digits, end);
}

void report_statistics(TaskPart& task) {
  {
    auto guard = task.statistics_mutex.lock(kStatisticsPoisoned);
    // A task with no intervals reports no statistics record.
    if (task.statistics.empty()) return;
  }
  // For totals {"Terrain lighting": 12.5ms} in task 3, the parts join to "3 PERFWARN:
  // statistics[Terrain lighting: 12.5ms,]", and every entry keeps its trailing comma.
  LogRecord record{{task_id_part(task.task_id), "PERFWARN: statistics["}, LogLevel::Perfwarn};
  {
    auto guard = task.statistics_mutex.lock(kStatisticsPoisoned);
    for (const auto& [name, total] : task.statistics) {
      record.parts.push_back(name);
      std::string entry = ": ";
      append_duration_text(entry, total);
      entry += ',';
      record.parts.push_back(std::move(entry));
    }
  }
  record.parts.emplace_back("]");
  dispatch_log_record(std::move(record));
}

void report_finished(const TaskPart& task) {
  // Default task contexts never report a finished record.
  if (task.label == kDefaultTaskLabel) return;
  LogRecord record{{task_id_part(task.task_id), "Finished task `", task.label, "`"}, LogLevel::TaskFinished};
  dispatch_log_record(std::move(record));
}

}  // namespace

ContextState::~ContextState() {
  // The parent goes first: when this was its last reference, its reports come before ours.
  release(std::exchange(parent, nullptr));
  // Child contexts have no task part and report nothing.
  if (!task) return;
  report_statistics(*task);
  report_finished(*task);
}

ContextState* nearest_task_of(const ContextState* state) {
  // new_task_state and new_child both set this field; a null value here is a fatal stop.
  if (!state->nearest_task) platform::fatal("No parent context");
  return state->nearest_task;
}

}  // namespace detail

namespace {

using detail::ContextState;

// The current-context slot. Both variables are trivially destructible, so they stay readable while
// the thread's other storage is torn down; SlotRelease lets go of the context at thread exit.
enum class SlotState : uint8_t { Unset, Holding, Destroyed };
thread_local ContextState* t_current = nullptr;
thread_local SlotState t_slot_state = SlotState::Unset;

struct SlotRelease {
  ~SlotRelease() {
    // The slot is marked Destroyed before the release, so a current_context call made during an
    // end report (from a logger, say) is a fatal stop instead of lazily making a new Default task.
    t_slot_state = SlotState::Destroyed;
    detail::release(std::exchange(t_current, nullptr));
  }
};

// The function-local thread_local is built on a thread's first call, so its destructor runs at
// that thread's exit; later calls do nothing more.
void release_slot_at_thread_exit() { static thread_local SlotRelease release_at_exit; (void)release_at_exit; }

[[noreturn]] void slot_destroyed() {
  platform::fatal("cannot access a Thread Local Storage value during or after destruction: AccessError");
}

ContextState* new_task_state(std::string label, ContextState* adopted_parent) {
  auto* state = new ContextState();
  // Ids come from one process-wide counter starting at 0; relaxed ordering suffices because only
  // uniqueness matters.
  state->task.emplace(std::move(label), detail::next_context_task_id.fetch_add(1, std::memory_order_relaxed));
  state->parent = adopted_parent;
  state->depth = adopted_parent ? adopted_parent->depth + 1 : 0;
  // A task context is its own nearest task.
  state->nearest_task = state;
  return state;
}

// The slot's context, made on first use; the slot keeps it alive for as long as the caller runs.
ContextState& current_state() {
  switch (t_slot_state) {
    case SlotState::Holding:
      return *t_current;
    case SlotState::Destroyed:
      // slot_destroyed never returns, so Destroyed does not fall through.
      slot_destroyed();
    case SlotState::Unset:
      break;
  }
  // The new node's initial reference belongs to the slot.
  t_current = new_task_state(std::string(kDefaultTaskLabel), nullptr);
  t_slot_state = SlotState::Holding;
  release_slot_at_thread_exit();
  return *t_current;
}

}  // namespace

Context::Context(const Context& other) noexcept : state_(other.state_) { detail::retain(state_); }

// Copy and swap: the copy retains first, then its destructor releases the old state, so
// self-assignment keeps the count balanced.
Context& Context::operator=(const Context& other) noexcept {
  Context copy(other);
  std::swap(state_, copy.state_);
  return *this;
}

Context& Context::operator=(Context&& other) noexcept {
  Context taken(std::move(other));
  std::swap(state_, taken.state_);
  return *this;
}

Context::~Context() { detail::release(state_); }

Context Context::new_task(std::string label, std::optional<Context> parent) {
  // The parent's reference is adopted rather than retained; the emptied handle then releases
  // nothing.
  ContextState* adopted_parent = parent ? std::exchange(parent->state_, nullptr) : nullptr;
  return Context(new_task_state(std::move(label), adopted_parent));
}

Context Context::new_child(Context parent) {
  auto* state = new ContextState();
  ContextState* adopted_parent = std::exchange(parent.state_, nullptr);
  state->parent = adopted_parent;
  // A child inherits its parent's mark and nearest task and sits one level deeper; `parent` must
  // hold a state.
  state->marked = adopted_parent->marked;
  state->depth = adopted_parent->depth + 1;
  state->nearest_task = adopted_parent->nearest_task;
  return Context(state);
}

void Context::set_current(Context context) {
  if (t_slot_state == SlotState::Destroyed) slot_destroyed();
  // The slot takes over the reference that `context` held.
  ContextState* previous = std::exchange(t_current, std::exchange(context.state_, nullptr));
  t_slot_state = SlotState::Holding;
  // Registers the exit release even when the slot was Unset before this call.
  release_slot_at_thread_exit();
  // Released after the slot holds the new context, so an end report sees a settled slot.
  detail::release(previous);
}

bool Context::is_task() const { return state_->task.has_value(); }

std::optional<uint64_t> Context::task_id() const {
  if (!state_->task) return std::nullopt;
  return state_->task->task_id;
}

std::optional<std::string_view> Context::label() const {
  if (!state_->task) return std::nullopt;
  return std::string_view(state_->task->label);
}

uint32_t Context::depth() const { return state_->depth; }

bool Context::marked() const { return state_->marked; }

Context Context::nearest_task() const {
  ContextState* task = detail::nearest_task_of(state_);
  detail::retain(task);
  return Context(task);
}

void Context::add_interval_time(std::string_view name, DurationParts elapsed) const {
  // Time is charged to the nearest task, not to a child node. Lookup by string_view through
  // std::less<> needs no string for an existing name, and repeated names are summed with plus,
  // which is a fatal stop on overflow.
  detail::TaskPart& task = *detail::nearest_task_of(state_)->task;
  auto guard = task.statistics_mutex.lock(detail::kStatisticsPoisoned);
  auto entry = task.statistics.find(name);
  if (entry == task.statistics.end()) {
    task.statistics.emplace(std::string(name), elapsed);
  } else {
    entry->second = entry->second.plus(elapsed);
  }
}

std::vector<std::pair<std::string, DurationParts>> Context::statistics() const {
  detail::TaskPart& task = *detail::nearest_task_of(state_)->task;
  auto guard = task.statistics_mutex.lock(detail::kStatisticsPoisoned);
  // The map is ordered, so the result comes sorted by name.
  return {task.statistics.begin(), task.statistics.end()};
}

void Context::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Context")
      .field("label", label())
      .field("task_id", task_id())
      .field("depth", depth())
      .field("marked", marked())
      .finish();
}

Context current_context() {
  ContextState& state = current_state();
  detail::retain(&state);
  return Context(&state);
}

void append_context_parts(LogRecord& record) {
  const ContextState& state = current_state();
  record.parts.reserve(record.parts.size() + state.depth + 16);
  record.parts.emplace_back(state.marked ? "T" : " ");
  // An unmarked context at depth 2 whose nearest task has id 7 yields " ", " ", " ", "7 ", joined
  // as "   7 ".
  for (uint32_t i = 0; i < state.depth; ++i) record.parts.emplace_back(" ");
  record.parts.push_back(detail::task_id_part(detail::nearest_task_of(&state)->task->task_id));
}

// previous_ is initialized before the body runs, so the old context keeps a reference of its own
// and survives set_current releasing the slot's reference.
ContextScope::ContextScope(Context context) : previous_(current_context()) { Context::set_current(std::move(context)); }

// Putting the previous context back releases the slot's reference to the scoped one, which may run
// its end report.
ContextScope::~ContextScope() { Context::set_current(std::move(previous_)); }

}  // namespace ledgerline
