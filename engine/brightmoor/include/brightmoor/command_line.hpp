#pragma once
// The program's command line: one option, --auto-terminate AUTO_TERMINATE, an unsigned 64-bit
// number of seconds written in decimal digits (0 to 18446744073709551615), plus the parser's help.
// Nothing else is accepted, and no environment variable sets the option.

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <optional>
#include <variant>

namespace brightmoor {

struct CommandLine {
  std::optional<uint64_t> auto_terminate;  // seconds; none without the option
};

// Exit statuses of a command line that does not start the program.
inline constexpr int kHelpExitStatus = 0;
inline constexpr int kRejectedExitStatus = 2;

// Parses the process's arguments (argv[0] names the program in the usage text). Help is written to
// `out`; a rejected command line writes the error and the usage to `err`. Either way the answer is
// the status to exit with.
std::variant<CommandLine, int> parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                                  std::ostream& err);

// The option's value: decimal digits only, at most 18446744073709551615.
std::optional<uint64_t> parse_seconds(std::string_view text);

}  // namespace brightmoor
