/*
 * Turns the command line into either an exit status or the optional auto-terminate seconds, and in
 * the second case opens the log capture and gives the first thread to the window shell, whose
 * callback starts the engine thread with those seconds.
 */
#include "brightmoor/program_main.hpp"

#include <iostream>
#include <memory>
#include <variant>

#include "brightmoor/command_line.hpp"
#include "brightmoor/start_up.hpp"
#include "burrowcast/forwarding_logger.hpp"
#include "burrowcast/internal_proxy.hpp"
#include "ledgerline/global_loggers.hpp"
#include "panewright/application.hpp"
#include "platform/fatal.hpp"
#include "platform/stderr.hpp"

namespace brightmoor {

void open_log_capture() {
  // The first message makes the first connection attempt; without a server it waits in the queue.
  burrowcast::internal_proxy_send(burrowcast::ledgerline_new_notification());
  ledgerline::add_global_logger(std::make_shared<burrowcast::ForwardingLogger>());
  if (!platform::write_to_stderr("Ledgerline capture started\n")) platform::fatal("failed printing to stderr");
}

int program_main(int argc, const char* const* argv) {
  std::variant<CommandLine, int> parsed = parse_command_line(argc, argv, std::cout, std::cerr);
  // A status means help was printed or the line was rejected: stdout is flushed so the help text
  // is out before returning, and nothing is started.
  if (const int* exit_status = std::get_if<int>(&parsed)) {
    std::cout.flush();
    return *exit_status;
  }
  const std::optional<uint64_t> auto_terminate = std::get<CommandLine>(parsed).auto_terminate;
  open_log_capture();
  // The lambda captures the seconds by value, so it holds no reference into this frame.
  panewright::application::main([auto_terminate] { start_global_executor(auto_terminate); });
  return 0;
}

}  // namespace brightmoor
