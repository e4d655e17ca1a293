#pragma once
// Repeating a system call that a signal interrupted before it did anything.

#include <cerrno>

namespace platform {

// Calls `call` until it answers something other than -1 with errno EINTR, and gives that answer.
template <class Call>
auto retry_on_interrupt(Call call) {
  for (;;) {
    auto answer = call();
    if (answer != -1 || errno != EINTR) return answer;
  }
}

}  // namespace platform
