/*
 * Tests how the executor slots resolve and protect themselves. current_executor falls back from
 * the polled task's executor to the thread slot, then the global slot, then LastResortExecutor.
 * spawn_on_thread_executor uses a copy of the thread's static executor, or without one runs the
 * task at once on the static last-resort path. Writing a slot during a read, using the slots
 * during thread teardown, and setting the global executor twice each stop the process. The erasing
 * wrappers must forward spawns to the executor they wrap. Tests that touch process-wide or
 * per-thread state run in death-test children or on fresh threads, so the slots start empty.
 */
#include "taskloom/executor_slots.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "taskloom/erasing_wrappers.hpp"
#include "taskloom/static_last_resort.hpp"
#include "taskloom/task.hpp"
#include "test_support.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using taskloom::Hint;
using taskloom::Priority;
using taskloom_test::NamedExecutor;
using taskloom_test::name_of;

// This must match the printed warning byte for byte, including the single blank after "in use.".
constexpr const char* kStaticWarning =
    "taskloom::StaticLastResortExecutor is in use. This is not intended for production code; investigate ways to "
    "use a production-quality executor.\n";

// What current_executor answers as the task, thread and global slots fill and empty; written to
// standard error as one line, and the process ends.
[[noreturn]] void report_current_executor_fallbacks() {
  // With every slot empty at first, the answers come in this order: LastResortExecutor, global,
  // thread, task inside the poll, task again inside the nested static run, thread after the poll,
  // and global once the thread slot is cleared.
  std::vector<std::string> answers;
  answers.push_back(name_of(taskloom::current_executor()));
  taskloom::set_global_executor(std::make_unique<NamedExecutor>("global"));
  answers.push_back(name_of(taskloom::current_executor()));
  taskloom::set_thread_executor(std::make_unique<NamedExecutor>("thread"));
  answers.push_back(name_of(taskloom::current_executor()));

  auto task = taskloom::make_task(
      "in task", Hint::Unknown, Priority::Unknown, nullptr,
      taskloom_test::FnFuture<int>([&answers](const futures::Waker&) -> futures::Poll<int> {
        answers.push_back(name_of(taskloom::current_executor()));
        // The nested task has a null executor, so its scope leaves the outer task's TASK_EXECUTOR
        // in place and current_executor still answers task.
        auto nested = taskloom::make_static_task(
            "nested", Hint::Unknown, Priority::Unknown, nullptr,
            taskloom_test::FnFuture<int>([&answers](const futures::Waker&) -> futures::Poll<int> {
              answers.push_back(name_of(taskloom::current_executor()));
              return 0;
            }));
        // Runs the nested task to completion on this thread, inside the outer task's poll, before
        // returning.
        taskloom::run_static_last_resort(std::move(nested));
        return 0;
      }));
  // The NamedExecutor given here becomes the task's own executor, which the poll's scope puts in
  // TASK_EXECUTOR.
  auto [spawned, observer] = std::move(task).into_spawned(std::make_unique<NamedExecutor>("task"));
  testkit::CountingWaker waker;
  (void)spawned.poll(waker.waker());
  // The poll has ended, so the task slot is restored and the answer drops back to the thread
  // executor.
  answers.push_back(name_of(taskloom::current_executor()));
  taskloom::set_thread_executor(nullptr);
  answers.push_back(name_of(taskloom::current_executor()));

  std::string line = "answers:";
  for (const auto& answer : answers) line += " " + answer;
  std::fprintf(stderr, "%s\n", line.c_str());
  // _Exit ends the child at once with code 0 without running destructors, so the exit code and the
  // printed line are all the parent checks.
  std::_Exit(0);
}

// GLOBAL_EXECUTOR can be set only once per process, so this runs in a death-test child.
TEST(CurrentExecutorDeathTest, FallsBackFromTaskToThreadToGlobalToLastResort) {
  EXPECT_EXIT(report_current_executor_fallbacks(), testing::ExitedWithCode(0),
              "answers: LastResortExecutor global thread task task thread global\n");
}

// The parent never sets the global executor, so in the child the first set succeeds and only the
// second one is fatal.
TEST(GlobalExecutorDeathTest, SettingItTwiceIsFatal) {
  EXPECT_DEATH(
      {
        taskloom::set_global_executor(std::make_unique<NamedExecutor>("first"));
        taskloom::set_global_executor(std::make_unique<NamedExecutor>("second"));
      },
      "Global runtime already set");
}

// A static executor that keeps what it is given and counts the copies made of it.
struct KeepingStaticExecutor final : taskloom::TaskloomStaticExecutor {
  // This state is shared by the executor and every copy of it, so the test can see from outside
  // each clone_box call and each task that was kept.
  struct Shared {
    int copies = 0;
    std::vector<taskloom::SpawnedTaskRecord<taskloom::ErasedFuture, taskloom::ThreadBound>> kept;
  };
  explicit KeepingStaticExecutor(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
  void fmt(platform::DebugFormatter& f) const override { f.write("KeepingStaticExecutor"); }
  taskloom::ErasedObserver spawn_static(taskloom::ErasedStaticTask task) override {
    // Keeps the runnable half without ever polling it, so tasks spawned here stay pending.
    auto [spawned, observer] = std::move(task).into_spawned();
    shared->kept.push_back(std::move(spawned));
    return std::move(observer);
  }
  taskloom::SpawnFuture spawn_static_async(taskloom::ErasedStaticTask task) override {
    return taskloom::make_spawn_future<taskloom::ErasedStaticTask>(
        std::move(task), [copy = KeepingStaticExecutor(shared)](taskloom::ErasedStaticTask t) mutable {
          return copy.spawn_static(std::move(t));
        });
  }
  std::unique_ptr<taskloom::TaskloomStaticExecutor> clone_box() const override {
    // Only clone_box counts; copies built directly elsewhere in this file are not counted.
    ++shared->copies;
    return std::make_unique<KeepingStaticExecutor>(shared);
  }
  std::unique_ptr<taskloom::CancelHook> executor_notifier() override { return nullptr; }
  std::shared_ptr<Shared> shared;
};

// Runs on a new thread, so the thread static slot starts empty and is released with that thread.
TEST(SpawnOnThreadExecutorTest, UsesACopyOfTheInstalledStaticExecutor) {
  std::thread([] {
    auto shared = std::make_shared<KeepingStaticExecutor::Shared>();
    taskloom::set_thread_static_executor(std::make_unique<KeepingStaticExecutor>(shared));
    auto task = taskloom::make_static_task("static", Hint::Unknown, Priority::Unknown, nullptr, taskloom_test::ReadyFuture(3));
    // This is the id of the typed task; erasing the task before the spawn draws a newer, larger
    // id, which the checks below rely on.
    const taskloom::TaskID typed_id = task.task_id();
    testing::internal::CaptureStderr();
    auto observer = taskloom::spawn_on_thread_executor(std::move(task));
    // There is no warning, because an installed static executor means the last-resort path is not
    // taken.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Exactly one clone_box call shows that the spawn works on a copy of the slot's executor, not
    // on the instance held in the slot.
    EXPECT_EQ(shared->copies, 1);
    ASSERT_EQ(shared->kept.size(), 1u);
    EXPECT_GT(observer.task_id(), typed_id);  // the erased form's id
    EXPECT_EQ(observer.task_id(), shared->kept[0].task_id());
    // The task is pending because KeepingStaticExecutor stores it without polling.
    EXPECT_EQ(observer.observe().state, taskloom::ObservationState::Pending);
  }).join();
}

// With the thread static slot empty, the spawn falls back to the static last-resort executor,
// which warns and runs the task to completion before returning, so the value is ready at once.
TEST(SpawnOnThreadExecutorTest, WithoutOneTheTaskRunsBeforeTheSpawnReturns) {
  std::thread([] {
    testing::internal::CaptureStderr();
    auto observer = taskloom::spawn_on_thread_executor(
        taskloom::StaticTask<taskloom_test::ReadyFuture>(taskloom_test::plain_task(11)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kStaticWarning);
    auto observation = observer.observe();
    ASSERT_TRUE(observation.is_ready());
    EXPECT_EQ(observation.value->take<int>(), 11);
  }).join();
}

// The spawn is still inside its read of THREAD_STATIC_EXECUTOR when spawn_static runs, so writing
// that slot from inside fails the borrow check; the expected text tells that stop apart from the
// later fatal.
TEST(ExecutorSlotsDeathTest, SettingTheStaticSlotDuringAStaticSpawnIsFatal) {
  struct ReenteringStaticExecutor final : taskloom::TaskloomStaticExecutor {
    void fmt(platform::DebugFormatter& f) const override { f.write("ReenteringStaticExecutor"); }
    taskloom::ErasedObserver spawn_static(taskloom::ErasedStaticTask) override {
      taskloom::set_thread_static_executor(nullptr);
      platform::fatal("the slot was written");
    }
    taskloom::SpawnFuture spawn_static_async(taskloom::ErasedStaticTask) override { platform::fatal("unused"); }
    std::unique_ptr<taskloom::TaskloomStaticExecutor> clone_box() const override {
      return std::make_unique<ReenteringStaticExecutor>();
    }
    std::unique_ptr<taskloom::CancelHook> executor_notifier() override { return nullptr; }
  };
  EXPECT_DEATH(
      {
        taskloom::set_thread_static_executor(std::make_unique<ReenteringStaticExecutor>());
        taskloom::spawn_on_thread_executor(taskloom::make_static_task("reenter", Hint::Unknown, Priority::Unknown,
                                                                     nullptr, taskloom_test::ReadyFuture(0)));
      },
      "THREAD_STATIC_EXECUTOR written while it is in use");
}

// current_executor in LateUser's destructor reaches thread_slots after the owner has deleted the
// record and set the torn-down flag, and that is fatal.
TEST(ExecutorSlotsDeathTest, UsingTheSlotsWhileTheThreadIsTornDownIsFatal) {
  struct LateUser {
    ~LateUser() { (void)taskloom::current_executor(); }
  };
  EXPECT_DEATH(std::thread([] {
                 // Made before the slots, so destroyed after them.
                 static thread_local LateUser late_user;
                 (void)&late_user;
                 (void)taskloom::current_executor();
               }).join(),
               "taskloom thread slot used while its thread is being torn down");
}

// Each set releases the executor it replaced: the second set frees the first one (count 1), and
// the null set frees the second one (count 2).
TEST(ExecutorSlotsTest, SettingASlotReleasesWhatItHeld) {
  struct CountedLocalExecutor final : taskloom::TaskloomLocalExecutor {
    explicit CountedLocalExecutor(int* released) : released(released) {}
    ~CountedLocalExecutor() override { ++*released; }
    void fmt(platform::DebugFormatter& f) const override { f.write("CountedLocalExecutor"); }
    taskloom::ErasedObserver spawn_local(taskloom::ErasedStaticTask) override { platform::fatal("unused"); }
    taskloom::SpawnFuture spawn_local_async(taskloom::ErasedStaticTask) override { platform::fatal("unused"); }
    std::unique_ptr<taskloom::CancelHook> executor_notifier() override { return nullptr; }
    int* released;
  };
  std::thread([] {
    int released = 0;
    taskloom::set_thread_local_executor(std::make_shared<CountedLocalExecutor>(&released));
    taskloom::set_thread_local_executor(std::make_shared<CountedLocalExecutor>(&released));
    EXPECT_EQ(released, 1);
    taskloom::set_thread_local_executor(nullptr);
    EXPECT_EQ(released, 2);
  }).join();
}

// One KeepingStaticExecutor type sits behind both a static-executor wrapper and a local-executor
// wrapper. Both forward their spawns to it, so the tasks each one spawns land in the same Shared
// list, in the order of the calls.
TEST(ErasingWrappersTest, PresentTheWrappedExecutorAndHandOutPlainCopies) {
  auto shared = std::make_shared<KeepingStaticExecutor::Shared>();
  taskloom::OwnedTaskloomStaticExecutorErasingNotifier<KeepingStaticExecutor> as_static{KeepingStaticExecutor(shared)};
  taskloom::OwnedTaskloomLocalExecutorErasingNotifier<KeepingStaticExecutor> as_local{KeepingStaticExecutor(shared)};

  // Called without the flag, the debug form fits on one line; passing true gives the multi-line
  // form with a four-space indent and a trailing comma.
  EXPECT_EQ(platform::debug_string(as_static),
            "OwnedTaskloomStaticExecutorErasingNotifier { executor: KeepingStaticExecutor }");
  EXPECT_EQ(platform::debug_string(as_local, true),
            "OwnedTaskloomLocalExecutorErasingNotifier {\n    executor: KeepingStaticExecutor,\n}");
  // clone_box hands out a copy of the wrapped executor itself, not of the wrapper.
  EXPECT_EQ(platform::debug_string(*as_static.clone_box()), "KeepingStaticExecutor");
  EXPECT_EQ(as_static.executor_notifier(), nullptr);
  EXPECT_EQ(as_local.executor_notifier(), nullptr);

  auto erased = [](int value) {
    return taskloom::ErasedStaticTask(taskloom_test::plain_task(value).into_type_erased());
  };
  auto from_static = as_static.spawn_static(erased(1));
  auto from_local = as_local.spawn_local(erased(2));
  // Index 0 holds the static spawn and index 1 the local spawn, because both wrappers share one
  // Shared.
  ASSERT_EQ(shared->kept.size(), 2u);
  EXPECT_EQ(from_static.task_id(), shared->kept[0].task_id());
  EXPECT_EQ(from_local.task_id(), shared->kept[1].task_id());
}

// Nothing is kept before the first poll. That poll spawns the task and is ready with the observer,
// and a second poll is fatal.
TEST(ErasingWrappersDeathTest, TheAsyncSpawnSpawnsOnItsFirstPollOnly) {
  auto shared = std::make_shared<KeepingStaticExecutor::Shared>();
  taskloom::OwnedTaskloomLocalExecutorErasingNotifier<KeepingStaticExecutor> as_local{KeepingStaticExecutor(shared)};
  auto future = as_local.spawn_local_async(taskloom::ErasedStaticTask(taskloom_test::plain_task(5).into_type_erased()));
  EXPECT_TRUE(shared->kept.empty());
  testkit::CountingWaker waker;
  auto answer = future->poll(waker.waker());
  ASSERT_TRUE(answer.is_ready());
  ASSERT_EQ(shared->kept.size(), 1u);
  EXPECT_EQ(answer.value().task_id(), shared->kept[0].task_id());
  EXPECT_DEATH(future->poll(waker.waker()), "Spawn future polled after completion");
}

}  // namespace
