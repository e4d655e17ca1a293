#include "panewright/main_thread_executor.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "futures/waker.hpp"
#include "ledgerline/context.hpp"
#include "ledgerline/log.hpp"
#include "panewright/application.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright/sys.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/instant.hpp"
#include "taskloom/spawn_future.hpp"
#include "taskloom/task.hpp"

namespace panewright {
namespace {

using namespace std::chrono_literals;
using MainTaskId = uint64_t;
using SpawnedRecord = taskloom::SpawnedTaskRecord<taskloom::ErasedFuture, taskloom::ThreadBound>;

constexpr platform::Duration kSlowPass = 10ms;

MainTaskId next_main_task_id() {
  static std::atomic<MainTaskId> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}

void post_next_pass() {
  on_main_thread("main_executor_iter", [] { main_executor_iter(); });
}

void push_wake(MainTaskId id);

// The waker of a main-thread task: a reference-counted cell holding its id. Waking never polls
// inline: it posts "wake_task" to the first thread, from any thread.
struct IdCell final : futures::WakeTarget {
  explicit IdCell(MainTaskId id) : id(id) {}
  void wake_by_ref() override {
    if (!application::main_thread_started()) platform::fatal("Call panewright::application::main");
    on_main_thread("wake_task", [id = id] {
      push_wake(id);
      main_executor_iter();
    });
  }
  const MainTaskId id;
};

// The boxed task body: on its first poll it keeps the task's future and releases the rest of the
// spawned task (which cancels the observer's result); its output is dropped.
class TaskBody {
 public:
  explicit TaskBody(SpawnedRecord record) : state_(std::move(record)) {}

  futures::Poll<futures::Unit> poll(const futures::Waker& waker) {
    if (auto* record = std::get_if<SpawnedRecord>(&state_)) {
      taskloom::ErasedFuture future = std::move(*record).into_future();
      state_ = std::move(future);  // releases the record
    }
    if (std::get<taskloom::ErasedFuture>(state_).poll(waker).is_pending()) return futures::pending;
    return futures::Unit{};
  }

 private:
  std::variant<SpawnedRecord, taskloom::ErasedFuture> state_;
};

struct MainThreadTask {
  ledgerline::Context context;
  std::unique_ptr<TaskBody> body;
  futures::Waker id_cell;
  MainTaskId id;
};

// First-thread state. Reached only through these accessors, never held across a poll.
std::unordered_map<MainTaskId, MainThreadTask>& main_task_table() {
  thread_local std::unordered_map<MainTaskId, MainThreadTask> table;
  return table;
}
std::vector<MainTaskId>& main_wake_queue() {
  thread_local std::vector<MainTaskId> queue;
  return queue;
}

void push_wake(MainTaskId id) { main_wake_queue().push_back(id); }

// "TaskID(n)" in the pass warning.
struct TaskIdText {
  uint64_t id;
  void fmt(platform::DebugFormatter& f) const { platform::DebugTuple(f, "TaskID").field(id).finish(); }
};

}  // namespace

void MainThreadExecutor::fmt(platform::DebugFormatter& f) const { f.write("MainThreadExecutor"); }

taskloom::ErasedObserver MainThreadExecutor::spawn_static(taskloom::ErasedStaticTask task) {
  auto [record, observer] = std::move(task).into_spawned();
  std::string label = record.label();
  if (!sys::is_main_thread()) platform::fatal("MainThreadExecutor can only spawn on the first thread");
  MainTaskId id = next_main_task_id();
  MainThreadTask entry{
      ledgerline::Context::new_task(label, ledgerline::current_context()),
      std::make_unique<TaskBody>(std::move(record)),
      futures::make_waker<IdCell>(id),
      id,
  };
  main_wake_queue().push_back(id);
  main_task_table().emplace(id, std::move(entry));
  main_executor_iter();
  return std::move(observer);
}

taskloom::SpawnFuture MainThreadExecutor::spawn_static_async(taskloom::ErasedStaticTask task) {
  return taskloom::make_spawn_future(std::move(task), [](taskloom::ErasedStaticTask t) {
    return MainThreadExecutor().spawn_static(std::move(t));
  });
}

std::unique_ptr<taskloom::TaskloomStaticExecutor> MainThreadExecutor::clone_box() const {
  return std::make_unique<MainThreadExecutor>();
}

void main_executor_iter() {
  platform::Instant start = platform::Instant::now();
  auto& queue = main_wake_queue();
  auto& table = main_task_table();
  // An id whose task already finished (it woke itself, then completed in the same poll) names
  // nothing any more: skip it and take the next.
  std::unordered_map<MainTaskId, MainThreadTask>::node_type taken;
  while (!taken && !queue.empty()) {
    MainTaskId id = queue.back();
    queue.pop_back();
    taken = table.extract(id);
  }
  if (!taken) return;

  MainThreadTask& entry = taken.mapped();
  uint64_t context_task_id = entry.context.task_id().value_or(0);
  futures::Waker waker = entry.id_cell;
  bool finished;
  {
    ledgerline::ContextScope in_task_context(entry.context);
    finished = entry.body->poll(waker).is_ready();
  }
  if (!finished) table.insert(std::move(taken));

  post_next_pass();
  platform::Duration elapsed = platform::Instant::now().saturating_duration_since(start);
  if (elapsed > kSlowPass) {
    ledgerline::warn("main_executor_iter ", TaskIdText{context_task_id}, " took too long: ",
                     platform::Instant::now().saturating_duration_since(start));
  }
}

}  // namespace panewright
