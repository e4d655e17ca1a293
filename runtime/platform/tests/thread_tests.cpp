/*
 * Tests platform threads. spawn_thread runs a body on a named thread with a set stack size and
 * returns either a joinable handle or an error. current_thread_name keeps the full name, while the
 * system name is cut to at most 15 bytes without splitting a UTF-8 character. Thread ids,
 * detaching when the handle is dropped, and the processor count are checked as well.
 */
#include "platform/thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/processor_count.hpp"

namespace {

// Runs `body` on a new named thread and waits for it.
template <class F>
void run_on_thread(std::string name, F body) {
  auto spawned = platform::spawn_thread(std::move(name), std::move(body));
  // An ASSERT inside a helper returns only from the helper. A failed spawn therefore skips the
  // join instead of calling value on an error.
  ASSERT_TRUE(spawned.is_ok());
  spawned.value().join();
}

TEST(ThreadTest, KeepsTheFullNameAndGivesTheSystemAShortOne) {
  std::string full;
  char os_name[32] = {};
  run_on_thread("taskloom::LastResortExecutor", [&] {
    full = platform::current_thread_name();
    pthread_getname_np(pthread_self(), os_name, sizeof os_name);
  });
  EXPECT_EQ(full, "taskloom::LastResortExecutor");
  // Only the first 15 bytes of the name reach the system.
  EXPECT_EQ(std::string(os_name), "taskloom::LastR");
}

TEST(ThreadTest, OsNameIsCutAtACharacterBoundary) {
  struct Case {
    std::string full;
    std::string os;
  };
  const Case cases[] = {
      {"napclock", "napclock"},
      {"exactly-15-byte", "exactly-15-byte"},
      {"wideloom default-10", "wideloom defaul"},
      {"abcdefghijklmn\xC3\xA9", "abcdefghijklmn"},   // a two-byte character across byte 15
      {"abcdefghijklm\xE2\x82\xAC", "abcdefghijklm"},  // a three-byte character across byte 15
  };
  for (const Case& c : cases) EXPECT_EQ(platform::os_thread_name(c.full), c.os) << c.full;
}

TEST(ThreadTest, HasTheRequestedStack) {
  size_t stack_bytes = 0;
  run_on_thread("stack", [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_bytes);
    pthread_attr_destroy(&attributes);
  });
  // The new thread's stack is exactly the default size, 2 MiB.
  EXPECT_EQ(stack_bytes, platform::kDefaultThreadStackBytes);
  EXPECT_EQ(platform::kDefaultThreadStackBytes, 2u * 1024 * 1024);
}

TEST(ThreadTest, AnInvalidStackSizeIsAnErrorValue) {
  // A one-byte stack is refused, and spawn_thread returns an error with a nonzero code instead of
  // stopping.
  auto spawned = platform::spawn_thread("tiny", 1, [] {});
  ASSERT_FALSE(spawned.is_ok());
  EXPECT_NE(spawned.error().code, 0);
}

TEST(ThreadTest, IdsAreUniqueAndStablePerThread) {
  const uint64_t mine = platform::current_thread_id();
  EXPECT_EQ(platform::current_thread_id(), mine);
  std::vector<platform::Thread> threads;
  std::vector<uint64_t> ids(8);
  for (size_t i = 0; i < ids.size(); ++i) {
    threads.push_back(std::move(platform::spawn_thread("id", [&ids, i] { ids[i] = platform::current_thread_id(); }).value()));
  }
  for (auto& thread : threads) thread.join();
  std::set<uint64_t> distinct(ids.begin(), ids.end());
  distinct.insert(mine);
  // The nine ids, from eight spawned threads plus the test's own, must all differ, and none may be
  // zero.
  EXPECT_EQ(distinct.size(), ids.size() + 1);
  EXPECT_EQ(distinct.count(0), 0u);
}

TEST(ThreadTest, DroppingTheHandleDetaches) {
  std::atomic<bool> ran{false};
  {
    // The handle leaves scope without a join. The body still runs, and the loop below waits for
    // its flag before the test ends.
    auto spawned = platform::spawn_thread("detached", [&] { ran = true; });
    ASSERT_TRUE(spawned.is_ok());
  }
  while (!ran) std::this_thread::yield();
}

TEST(ThreadTest, ConfiguredProcessorCountIsPositive) {
  auto count = platform::configured_processor_count();
  ASSERT_TRUE(count.has_value());
  EXPECT_GE(*count, 1u);
}

}  // namespace
