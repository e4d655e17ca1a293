/*
 * Implements the pool handle. create builds the shared Inner (workers, task and control channels,
 * running-task counter) and starts each worker with its own copies of the channel ends and the
 * counter. Every spawn, typed or erased, goes through spawn_typed and then enqueue_new, which
 * counts the task before sending it. Copying a handle always yields an owning pointer through
 * shared_from_this, even when the source is a task's non-owning borrowed handle. The rest builds
 * the debug form.
 */
#include "wideloom/executor.hpp"

#include <string>

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "taskloom/spawn_future.hpp"
#include "threadpool.hpp"

namespace wideloom {

namespace {

// Passed when taking vec_lock, both in create and in Threadpool::fmt.
constexpr const char* kVecPoisoned = "wideloom: the pool's thread list lock is poisoned";

// E.g. pool "default", index 2 gives "wideloom default-2".
std::string worker_name(const std::string& pool_name, size_t index) {
  return "wideloom " + pool_name + "-" + std::to_string(index);
}

}  // namespace

Executor Executor::create(std::string name, size_t requested_threads) {
  auto inner = std::make_shared<Inner>();
  Threadpool& pool = inner->threadpool;
  // A request for 0 threads still starts one worker.
  pool.requested_threads = std::max<size_t>(requested_threads, 1);
  std::tie(pool.task_sender, pool.task_receiver) = platform::channel<detail::TaskMessage>();
  std::tie(pool.thread_sender, pool.thread_receiver) = platform::channel<detail::ControlMessage>();
  pool.drain_notify = std::make_shared<detail::RunningTasks>();
  pool.name = std::move(name);

  auto threads = pool.vec_lock.lock(kVecPoisoned);
  for (size_t i = 0; i < pool.requested_threads; ++i) {
    // The closure captures channel ends and the counter but no pointer to Inner, so the workers
    // themselves never keep the pool alive.
    auto worker = platform::spawn_thread(
        worker_name(pool.name, i), platform::kDefaultThreadStackBytes,
        [task_sender = pool.task_sender, task_receiver = pool.task_receiver, control_receiver = pool.thread_receiver,
         drain_notify = pool.drain_notify]() mutable {
          detail::pool_worker_loop(std::move(task_sender), std::move(task_receiver), std::move(control_receiver),
                                   std::move(drain_notify));
        });
    if (!worker) {
      // A worker that fails to start ends the process, even when earlier workers are already
      // running.
      platform::fatal_error_value(worker.error().message);
    }
    pool.vec.push_back(std::move(worker).value());
  }
  threads.unlock();
  return Executor(std::move(inner));
}

// The erased task takes the same typed path, with its future type as F.
taskloom::ErasedObserver Executor::spawn(taskloom::ErasedTask task) { return spawn_typed(std::move(task)); }

taskloom::SpawnFuture Executor::spawn_async(taskloom::ErasedTask task) {
  // The lambda holds an owning copy of this handle, so the pool outlives the future until it
  // spawns.
  return taskloom::make_spawn_future<taskloom::ErasedTask>(
      std::move(task), [executor = *this](taskloom::ErasedTask t) mutable { return executor.spawn(std::move(t)); });
}

std::unique_ptr<taskloom::TaskloomExecutor> Executor::clone_box() const { return std::make_unique<Executor>(*this); }

const std::string& Executor::name() const { return imp_.inner->threadpool.name; }

size_t Executor::requested_threads() const { return imp_.inner->threadpool.requested_threads; }

DrainNotify& Executor::drain_notify() const { return imp_.inner->threadpool.drain_notify->drain; }

namespace {
// An owning pointer to the pool `handle` points at, whether `handle` owns one or borrows it; none
// for a moved-from handle.
std::shared_ptr<Inner> owning(const std::shared_ptr<Inner>& handle) {
  // For a borrowed handle, an aliasing pointer with no owner, shared_from_this reaches the pool's
  // real count. This relies on the pool still being alive.
  return handle ? handle->shared_from_this() : nullptr;
}
}  // namespace

Executor::Executor(const Executor& other) : imp_{owning(other.imp_.inner)} {}

Executor& Executor::operator=(const Executor& other) {
  if (this != &other) imp_.inner = owning(other.imp_.inner);
  return *this;
}

// Each task record gets this handle; copying it costs no reference count.
Executor Executor::borrowed_by_task() const {
  // An aliasing pointer with no owner: it points at the pool and counts nothing.
  return Executor(std::shared_ptr<Inner>(std::shared_ptr<Inner>(), imp_.inner.get()));
}

void Executor::enqueue_new(detail::TaskMessage task) const {
  Threadpool& pool = imp_.inner->threadpool;
  // Counted before sending, while this handle still keeps the pool alive. The 0-to-1 step takes
  // the pool reference for all running tasks, so the count cannot drop to 0 before this task is
  // counted.
  pool.drain_notify->task_spawned(*imp_.inner);
  if (!pool.task_sender.send(std::move(task))) {
    // A refused send ends the process with this text.
    platform::fatal_error_value("SendError { .. }");
  }
}

void Executor::fmt(platform::DebugFormatter& f) const {
  // Imp also prints under the name "Executor", so the form nests two Executor structs.
  platform::DebugStruct(f, "Executor").field("imp", imp_).field("name", name()).finish();
}

void Executor::Imp::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Executor").field("inner", *inner).finish();
}

void Inner::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Inner").field("threadpool", threadpool).finish();
}

namespace {

// What the debug form shows without its insides: `Name { .. }`.
struct Opaque {
  const char* name;
  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, name).finish_non_exhaustive(); }
};

// The worker handles under their lock: `Mutex { data: [Thread { .. }], poisoned: false, .. }`.
struct ThreadListDebug {
  const platform::PoisonMutex& lock;
  size_t thread_count;
  void fmt(platform::DebugFormatter& f) const {
    // One `Thread { .. }` per handle; the handles' insides are not shown.
    std::vector<Opaque> handles(thread_count, Opaque{"Thread"});
    platform::DebugStruct(f, "Mutex").field("data", handles).field("poisoned", lock.is_poisoned()).finish_non_exhaustive();
  }
};

}  // namespace

void Threadpool::fmt(platform::DebugFormatter& f) const {
  size_t thread_count = 0;
  {
    // Only the count is read under the lock, which is released before any formatting.
    auto guard = vec_lock.lock(kVecPoisoned);
    thread_count = vec.size();
  }
  platform::DebugStruct(f, "Threadpool")
      .field("vec", ThreadListDebug{vec_lock, thread_count})
      .field("requested_threads", requested_threads)
      .field("thread_sender", Opaque{"Sender"})
      .field("thread_receiver", Opaque{"Receiver"})
      .field("task_receiver", Opaque{"Receiver"})
      .field("task_sender", Opaque{"Sender"})
      .field("drain_notify", drain_notify->drain)
      .field("name", name)
      .finish();
}

// A relaxed load: the count is a snapshot that may already be out of date.
void DrainNotify::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "DrainNotify")
      .field("running_tasks", running_tasks.load(std::memory_order_relaxed))
      .field("waker", Opaque{"AtomicWaker"})
      .finish();
}

}  // namespace wideloom
