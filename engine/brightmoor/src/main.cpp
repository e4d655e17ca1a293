// The brightmoor program.

#include <csignal>

#include "brightmoor/program_main.hpp"

namespace {
// Before main: a write to a closed pipe or socket fails with an error instead of ending the process.
[[maybe_unused]] const bool sigpipe_ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}  // namespace

int main(int argc, char** argv) { return brightmoor::program_main(argc, argv); }
