#pragma once
// A reader/writer spin lock in one byte: 0 free, 1 to 254 the number of readers holding it, 255
// held by the writer. Readers take it with one compare-and-swap and leave with one subtraction;
// nobody sleeps, nothing is fair, and a writer waits until no reader holds it. Meant for data that
// is read often and written a handful of times (the global logger list).

#include <atomic>
#include <cstdint>

namespace ledgerline {

class ByteSpinLock {
 public:
  static constexpr uint8_t kMaxReaders = 254;
  static constexpr uint8_t kWriter = 255;

  void lock_shared() noexcept {
    uint8_t seen = word_.load(std::memory_order_relaxed);
    for (;;) {
      if (seen >= kMaxReaders) {
        spin_hint();
        seen = word_.load(std::memory_order_relaxed);
        continue;
      }
      if (word_.compare_exchange_weak(seen, static_cast<uint8_t>(seen + 1), std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
        return;
      }
    }
  }
  void unlock_shared() noexcept { word_.fetch_sub(1, std::memory_order_release); }

  void lock() noexcept {
    uint8_t expected = 0;
    while (!word_.compare_exchange_weak(expected, kWriter, std::memory_order_acquire, std::memory_order_relaxed)) {
      expected = 0;
      spin_hint();
    }
  }
  void unlock() noexcept { word_.store(0, std::memory_order_release); }

  // The lock byte as it is now; for tests and diagnostics.
  uint8_t word() const noexcept { return word_.load(std::memory_order_relaxed); }

 private:
  static void spin_hint() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
  }

  std::atomic<uint8_t> word_{0};
};

}  // namespace ledgerline
