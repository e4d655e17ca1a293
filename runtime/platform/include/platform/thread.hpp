#pragma once
// Named threads. The full name is kept for the program's own output; the operating system gets a
// shortened copy (Linux allows 15 bytes).

#include <cstddef>
#include <cstdint>
#include <pthread.h>
#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "platform/unique_function.hpp"

namespace platform {

inline constexpr size_t kDefaultThreadStackBytes = 2 * 1024 * 1024;
inline constexpr size_t kOsThreadNameBytes = 15;

// A running thread. Dropping the handle detaches the thread; nothing joins it then.
class Thread {
 public:
  Thread() = default;
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  ~Thread();

  bool joinable() const { return joinable_; }
  void join();
  void detach();

 private:
  friend struct ThreadSpawner;
  explicit Thread(pthread_t handle) : handle_(handle), joinable_(true) {}
  pthread_t handle_{};
  bool joinable_ = false;
};

struct ThreadSpawnError {
  int code = 0;  // errno value of the failed creation
  std::string message;
};

// Starts `body` on a new thread with the given stack size. An empty name leaves the thread unnamed
// (the operating system then shows the creator's name).
Result<Thread, ThreadSpawnError> spawn_thread(std::string name, size_t stack_bytes, UniqueFunction<void()> body);
inline Result<Thread, ThreadSpawnError> spawn_thread(std::string name, UniqueFunction<void()> body) {
  return spawn_thread(std::move(name), kDefaultThreadStackBytes, std::move(body));
}

// The name the operating system gets: at most 15 bytes, cut at a UTF-8 character boundary.
std::string os_thread_name(std::string_view full_name);

// The calling thread's full name when it was started by spawn_thread with one, else the name the
// operating system has for it.
std::string current_thread_name();

// A number unique to the calling thread for the life of the process (never reused, never 0).
uint64_t current_thread_id();

}  // namespace platform
