#pragma once
// The program's main: reads the command line, opens the log capture of the debugging proxy and hands
// the first thread to the window shell, which starts the engine thread (start_global_executor).

namespace brightmoor {

// Returns the exit status: 0 after help, 2 for a rejected command line (nothing started then), and
// 0 if the shell's run loop ever returns.
int program_main(int argc, const char* const* argv);

// Sends "burrowcast/ledgerline/new" to the tool server, adds the forwarding logger behind the
// standard-error logger and writes "Ledgerline capture started" to standard error.
void open_log_capture();

}  // namespace brightmoor
