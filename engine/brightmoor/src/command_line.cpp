#include "brightmoor/command_line.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <ostream>
#include <string>

namespace brightmoor {

std::optional<uint64_t> parse_seconds(std::string_view text) {
  // from_chars alone would take a leading '-' for a signed type only, but it stops at the first
  // non-digit: the whole text must be digits.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint64_t seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seconds;
}

std::variant<CommandLine, int> parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                                  std::ostream& err) {
  CLI::App app("Brightmoor Engine", "brightmoor");
  if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
    app.name(std::filesystem::path(argv[0]).filename().string());
  }
  app.failure_message(CLI::FailureMessage::help);
  // The parser's own conversion of unsigned numbers takes "-1", "0x10" and overflowing values, so
  // the option arrives as text and is checked here.
  std::string seconds_text;
  app.add_option("--auto-terminate", seconds_text, "Auto-terminate after N seconds (for testing/debugging)")
      ->type_name("AUTO_TERMINATE")
      ->check(CLI::Validator(
          [](std::string& value) {
            return parse_seconds(value) ? std::string()
                                        : "Value " + value + " is not a number of seconds from 0 to 18446744073709551615";
          },
          "", "seconds"));
  try {
    // The first argument is the program's name.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    app.exit(help, out, err);
    return kHelpExitStatus;
  } catch (const CLI::ParseError& error) {
    app.exit(error, out, err);
    return kRejectedExitStatus;
  }
  CommandLine command_line;
  if (app.count("--auto-terminate") > 0) command_line.auto_terminate = parse_seconds(seconds_text);
  return command_line;
}

}  // namespace brightmoor
