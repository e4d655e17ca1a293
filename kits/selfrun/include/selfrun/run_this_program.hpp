#pragma once
// Runs the current program again, as a child with other arguments, and waits for it: for work that
// needs a process of its own each time, because a process has some things only once (the UI's 255
// binding identifiers, the first thread's run loop, SDL's window numbers).

#include <string>
#include <vector>

namespace selfrun {

struct ChildEnd {
  int wait_status = 0;  // as waitpid gives it
  std::string output;   // standard output and standard error, interleaved as written

  bool exited_with_zero() const;
  // "exit status N" or "signal N", for messages.
  std::string describe() const;
};

// Runs this program's executable with `arguments` (after its own name), in this process's working
// directory and environment, with standard input from /dev/null. A child that cannot be started is
// reported as exit status 127 with the reason as its output.
ChildEnd run_this_program(const std::vector<std::string>& arguments);

}  // namespace selfrun
