/*
 * Starts named POSIX threads and wraps each handle in a move-only Thread, which is detached if it
 * is dropped unjoined. spawn_thread puts the name and body in a heap record for the new thread.
 * thread_entry sets the OS name from a character-safe cut, keeps the full name in a thread-local,
 * frees the record and runs the body. current_thread_name prefers that full name.
 */
#include "platform/thread.hpp"

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/fatal.hpp"

namespace platform {
namespace {

thread_local std::optional<std::string> t_full_name;

struct StartRecord {
  std::string name;
  UniqueFunction<void()> body;
};

void* thread_entry(void* raw) {
  std::unique_ptr<StartRecord> start(static_cast<StartRecord*>(raw));
  if (!start->name.empty()) {
    std::string os_name = os_thread_name(start->name);
    ::pthread_setname_np(::pthread_self(), os_name.c_str());
    t_full_name = std::move(start->name);
  }
  // The body is moved out and the record freed before it runs, so the record does not live as long
  // as the thread.
  UniqueFunction<void()> body = std::move(start->body);
  start.reset();
  body();
  return nullptr;
}

}  // namespace

struct ThreadSpawner {
  static Thread make(pthread_t handle) { return Thread(handle); }
};

Thread::Thread(Thread&& other) noexcept : handle_(other.handle_), joinable_(other.joinable_) { other.joinable_ = false; }

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // A thread already held is detached, not joined, when another one is moved in.
    if (joinable_) detach();
    handle_ = other.handle_;
    joinable_ = other.joinable_;
    other.joinable_ = false;
  }
  return *this;
}

Thread::~Thread() {
  if (joinable_) detach();
}

void Thread::join() {
  if (!joinable_) fatal("Thread::join on a thread that is not joinable");
  joinable_ = false;
  if (int rc = ::pthread_join(handle_, nullptr); rc != 0) {
    fatal(std::string("pthread_join failed: ") + std::strerror(rc));
  }
}

void Thread::detach() {
  if (!joinable_) fatal("Thread::detach on a thread that is not joinable");
  joinable_ = false;
  ::pthread_detach(handle_);
}

Result<Thread, ThreadSpawnError> spawn_thread(std::string name, size_t stack_bytes, UniqueFunction<void()> body) {
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  int rc = ::pthread_attr_setstacksize(&attributes, stack_bytes);
  if (rc != 0) {
    ::pthread_attr_destroy(&attributes);
    return Err{ThreadSpawnError{rc, std::string("invalid stack size: ") + std::strerror(rc)}};
  }
  auto start = std::make_unique<StartRecord>(StartRecord{std::move(name), std::move(body)});
  pthread_t handle{};
  rc = ::pthread_create(&handle, &attributes, &thread_entry, start.get());
  ::pthread_attr_destroy(&attributes);
  if (rc != 0) return Err{ThreadSpawnError{rc, std::strerror(rc)}};
  // On success thread_entry owns the record; on failure the unique_ptr still frees it.
  start.release();  // the new thread owns it now
  return ThreadSpawner::make(handle);
}

std::string os_thread_name(std::string_view full_name) {
  if (full_name.size() <= kOsThreadNameBytes) return std::string(full_name);
  size_t cut = kOsThreadNameBytes;
  // Step back over UTF-8 continuation bytes so that no character is split.
  while (cut > 0 && (static_cast<unsigned char>(full_name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(full_name.substr(0, cut));
}

std::string current_thread_name() {
  // Threads spawned with a non-empty name answer from the thread-local. Other threads fall back to
  // the OS name, or to an empty string if it cannot be read.
  if (t_full_name) return *t_full_name;
  char buffer[64] = {};
  if (::pthread_getname_np(::pthread_self(), buffer, sizeof buffer) != 0) return std::string();
  return std::string(buffer);
}

uint64_t current_thread_id() {
  static std::atomic<uint64_t> next_id{1};
  // Ids count up from 1 in the order of each thread's first call, not in the order of thread
  // creation.
  thread_local const uint64_t id = next_id.fetch_add(1, std::memory_order_relaxed);
  return id;
}

}  // namespace platform
