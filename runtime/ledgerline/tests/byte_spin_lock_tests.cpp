/*
 * Checks ByteSpinLock as an exclusive lock through std::lock_guard and as a shared lock through
 * std::shared_lock. The tests read its state through word(): 0 when free and the reader count
 * while only readers hold it. A reader past kMaxReaders (254 by the expected word) must wait
 * rather than enter, and a writer must wait until every reader has left.
 */
#include "ledgerline/byte_spin_lock.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace {

using ledgerline::ByteSpinLock;

// Writers keep two plain counters equal; a reader that ever sees them differ, or sees a writer and a
// reader inside together, has found a hole in the lock.
TEST(ByteSpinLock, KeepsReadersAndWritersApartUnderContention) {
  ByteSpinLock lock;
  uint64_t first = 0, second = 0;
  std::atomic<int> readers_inside{0};
  std::atomic<bool> writer_inside{false};
  std::atomic<int> torn_reads{0}, overlaps{0};
  constexpr int kWriters = 4, kReaders = 12, kWritesEach = 2000, kReadsEach = 20000;

  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&] {
      for (int i = 0; i < kWritesEach; ++i) {
        std::lock_guard writer(lock);
        // exchange returns the previous value, so a second writer inside at once sees true.
        if (writer_inside.exchange(true) || readers_inside.load() != 0) overlaps.fetch_add(1);
        ++first;
        ++second;
        writer_inside.store(false);
      }
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&] {
      for (int i = 0; i < kReadsEach; ++i) {
        std::shared_lock reader(lock);
        readers_inside.fetch_add(1);
        if (writer_inside.load()) overlaps.fetch_add(1);
        // The counters are plain integers, so this read is only coherent if no writer holds the
        // lock.
        if (first != second) torn_reads.fetch_add(1);
        readers_inside.fetch_sub(1);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(torn_reads.load(), 0);
  EXPECT_EQ(overlaps.load(), 0);
  // 4 writers times 2000 writes: 8000 increments, none lost.
  EXPECT_EQ(first, uint64_t{kWriters * kWritesEach});
  // After all threads leave, the lock must read as free.
  EXPECT_EQ(lock.word(), 0);
}

TEST(ByteSpinLock, AReaderBeyondTheLastSlotWaitsForOneToLeave) {
  ByteSpinLock lock;
  for (int i = 0; i < ByteSpinLock::kMaxReaders; ++i) lock.lock_shared();
  EXPECT_EQ(lock.word(), 254);

  std::atomic<bool> entered{false};
  std::thread late_reader([&] {
    lock.lock_shared();
    entered.store(true);
    lock.unlock_shared();
  });
  // The sleep gives the late reader time to get in wrongly; it cannot prove it never would.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered.load()) << "a 255th reader would read as the writer";
  lock.unlock_shared();
  late_reader.join();
  EXPECT_TRUE(entered.load());
  // 254 readers, one leaves and the late reader enters and leaves: 253.
  EXPECT_EQ(lock.word(), 253);
}

TEST(ByteSpinLock, AWriterWaitsUntilTheLastReaderLeaves) {
  ByteSpinLock lock;
  lock.lock_shared();
  lock.lock_shared();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    std::lock_guard guard(lock);
    written.store(true);
  });
  // One reader is still inside, so the writer must keep waiting.
  lock.unlock_shared();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(written.load());
  lock.unlock_shared();
  writer.join();
  EXPECT_TRUE(written.load());
  EXPECT_EQ(lock.word(), 0);
}

}  // namespace
