#pragma once
// A few process-wide threads for calls that may block (file system calls), so that the threads
// that poll tasks never wait on them. Started by the first job, never stopped.

#include "platform/unique_function.hpp"

namespace platform {

// The number of threads that serve blocking jobs.
inline constexpr int kBlockingThreads = 4;

// Queues `job` for one of the blocking threads ("blocking call-0" .. "blocking call-3"). Jobs start
// in the order they were queued; a job that blocks for ever holds up one thread only.
void run_blocking(UniqueFunction<void()> job);

}  // namespace platform
