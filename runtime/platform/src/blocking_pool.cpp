/*
 * Runs jobs handed to run_blocking on a fixed set of kBlockingThreads threads that share one
 * channel. Each thread holds its own copy of the receiver and runs jobs one at a time until recv
 * gives no message. The sender lives in a static that is never freed.
 */
#include "platform/blocking_pool.hpp"

#include <string>

#include "platform/channel.hpp"
#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace platform {
namespace {

using Job = UniqueFunction<void()>;

// Created with its threads on first use and never destroyed: no static destructor runs under them.
Sender<Job>& blocking_jobs() {
  // The lambda runs once, under C++ thread-safe static initialisation, so first callers that
  // arrive together still get a single set of threads.
  static Sender<Job>* jobs = [] {
    auto [sender, receiver] = channel<Job>();
    for (int i = 0; i < kBlockingThreads; ++i) {
      auto thread = spawn_thread("blocking call-" + std::to_string(i), [receiver]() mutable {
        for (;;) {
          Received<Job> job = receiver.recv();
          if (!job.has_message()) return;
          (*job.value)();
        }
      });
      // Without these threads run_blocking could never run a job, so a failed start stops the
      // process instead of leaving a smaller pool.
      if (!thread) fatal("failed to spawn a blocking call thread: " + thread.error().message);
    }
    return new Sender<Job>(std::move(sender));
  }();
  return *jobs;
}

}  // namespace

void run_blocking(UniqueFunction<void()> job) {
  if (!blocking_jobs().send(std::move(job))) fatal("the blocking call threads are gone");
}

}  // namespace platform
