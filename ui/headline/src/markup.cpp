#include "headline/markup.hpp"

#include <cctype>
#include <cstdlib>
#include <variant>

#include "platform/fatal.hpp"

namespace headline {

namespace {

constexpr std::string_view kCommandStart = "\u205D";  // ⁝

// The argument of a command: the text between the first "=" and a possible second one.
std::optional<std::string_view> command_argument(std::string_view command) {
  size_t equals = command.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view rest = command.substr(equals + 1);
  return rest.substr(0, rest.find('='));
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal floating-point syntax: an optional sign, then "inf", "infinity" or "nan" in any case, or
// digits with an optional fraction (at least one digit in all) and an optional exponent.
bool is_float_syntax(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
  size_t i = 0;
  size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == text.size();
}

std::optional<float> parse_float(std::string_view text) {
  if (!is_float_syntax(text)) return std::nullopt;
  // Out-of-range values become infinities or zero, as the syntax allows any number.
  std::string terminated(text);
  return std::strtof(terminated.c_str(), nullptr);
}

struct SmallCaps {};
struct SetColor {
  uint32_t color;
};
struct SetSize {
  float size;
};
struct ScaleSizeSmall {};
struct SetFont {
  Font font;
};
using Command = std::variant<SmallCaps, SetColor, SetSize, ScaleSizeSmall, SetFont>;

template <class T>
using Parsed = platform::Result<T, MarkupError>;

platform::Err<MarkupError> failure(std::string message) { return platform::Err(MarkupError{std::move(message)}); }

// A colour value, none when the pieces are used up, or the sentence a bad piece stops with.
Parsed<std::optional<uint8_t>> read_color_component(std::span<const std::string_view>& pieces) {
  if (pieces.empty()) return std::optional<uint8_t>();
  std::string_view piece = pieces.front();
  pieces = pieces.subspan(1);
  std::string_view digits = piece.starts_with('+') ? piece.substr(1) : piece;
  const char* error = nullptr;
  unsigned value = 0;
  if (piece.empty()) error = "cannot parse integer from empty string";
  for (char c : digits) {
    if (error) break;
    if (!is_digit(c)) error = "invalid digit found in string";
    else if ((value = value * 10 + static_cast<unsigned>(c - '0')) > 255) error = "number too large to fit in target type";
  }
  if (!error && digits.empty()) error = "invalid digit found in string";
  if (error) return failure(std::string("color command must have 4 comma-separated u8 values: ") + error);
  return std::optional<uint8_t>(static_cast<uint8_t>(value));
}

Parsed<std::string_view> required_argument(std::string_view command, std::string_view missing_message) {
  std::optional<std::string_view> argument = command_argument(command);
  if (!argument) return failure(std::string(missing_message));
  return *argument;
}

Parsed<Command> parse_color_command(std::string_view command) {
  Parsed<std::string_view> argument = required_argument(command, "color command must have an argument");
  if (!argument) return platform::Err(std::move(argument).error());
  std::vector<std::string_view> pieces = split(argument.value(), ',');
  // Every piece must parse, also those past the fourth, which are then ignored.
  std::vector<uint8_t> values;
  std::span<const std::string_view> rest(pieces);
  for (;;) {
    Parsed<std::optional<uint8_t>> value = read_color_component(rest);
    if (!value) return platform::Err(std::move(value).error());
    if (!value.value()) break;
    values.push_back(*value.value());
  }
  if (values.size() < 4) {
    return failure("color command must have 4 comma-separated u8 values: found " + std::to_string(values.size()));
  }
  uint32_t red = values[0], green = values[1], blue = values[2], alpha = values[3];
  return Command(SetColor{alpha << 24 | red << 16 | green << 8 | blue});
}

Parsed<Command> parse_size_command(std::string_view command) {
  Parsed<std::string_view> argument = required_argument(command, "size command must have an argument");
  if (!argument) return platform::Err(std::move(argument).error());
  if (std::optional<float> size = parse_float(argument.value())) return Command(SetSize{*size});
  if (argument.value() == "small") return Command(ScaleSizeSmall{});
  return failure("Unknown size specification: " + std::string(argument.value()));
}

Parsed<Command> parse_font_command(std::string_view command) {
  Parsed<std::string_view> argument = required_argument(command, "font command must have an argument");
  if (!argument) return platform::Err(std::move(argument).error());
  if (argument.value() == "default") return Command(SetFont{Font::Default});
  if (argument.value() == "bold") return Command(SetFont{Font::Bold});
  if (argument.value() == "book") return Command(SetFont{Font::Book});
  return failure("Unknown font name: " + std::string(argument.value()));
}

Parsed<Command> parse_command(std::string_view command) {
  // Names other than "sc" match by prefix, in this order; a two-character command can only be "sc".
  if (command == "sc") return Command(SmallCaps{});
  if (command.starts_with("color")) return parse_color_command(command);
  if (command.starts_with("size")) return parse_size_command(command);
  if (command.starts_with("font")) return parse_font_command(command);
  return failure("unknown command: " + std::string(command));
}

void apply(const Command& command, TextSpan& span) {
  if (std::holds_alternative<SmallCaps>(command)) span.small_caps = true;
  else if (auto* color = std::get_if<SetColor>(&command)) span.color = color->color;
  else if (auto* size = std::get_if<SetSize>(&command)) span.size = size->size;
  else if (std::holds_alternative<ScaleSizeSmall>(command)) span.size *= 0.75f;
  else if (auto* font = std::get_if<SetFont>(&command)) span.font = font->font;
}

// One open group: its spans so far (the last one collects text) and its command, if one started.
struct Group {
  std::vector<TextSpan> spans{kDefaultTextSpan};
  std::optional<std::string> command;

  void drop_empty_last_span() {
    if (!spans.empty() && spans.back().text.empty()) spans.pop_back();
  }

  // Ends the group: its command applies to every span, those of nested groups included. A group
  // without spans never looks at its command.
  Parsed<std::vector<TextSpan>> close() {
    drop_empty_last_span();
    if (command && !spans.empty()) {
      Parsed<Command> parsed = parse_command(*command);
      if (!parsed) return platform::Err(std::move(parsed).error());
      for (TextSpan& span : spans) apply(parsed.value(), span);
    }
    return std::move(spans);
  }
};

}  // namespace

std::optional<uint8_t> parse_color_component(std::span<const std::string_view>& pieces) {
  Parsed<std::optional<uint8_t>> value = read_color_component(pieces);
  if (!value) platform::fatal(value.error().message);
  return value.value();
}

std::vector<TextSpan> parse_markup(std::string_view markup) {
  Parsed<std::vector<TextSpan>> spans = try_parse_markup(markup);
  if (!spans) platform::fatal(spans.error().message);
  return std::move(spans).value();
}

platform::Result<std::vector<TextSpan>, MarkupError> try_parse_markup(std::string_view markup) {
  // Groups nest on an explicit stack, so deep nesting cannot exhaust the call stack.
  std::vector<Group> groups(1);
  while (!markup.empty()) {
    Group& group = groups.back();
    if (markup.starts_with(kCommandStart)) {
      // A second command in the same group replaces the first.
      group.command.emplace();
      markup.remove_prefix(kCommandStart.size());
      continue;
    }
    char c = markup.front();
    markup.remove_prefix(1);
    if (c == '[') {
      group.drop_empty_last_span();
      groups.emplace_back();
    } else if (c == ']') {
      Parsed<std::vector<TextSpan>> closed = group.close();
      // At the top level an unmatched "]" ends the parse with what was built so far.
      if (!closed || groups.size() == 1) return closed;
      std::vector<TextSpan> spans = std::move(closed).value();
      groups.pop_back();
      Group& outer = groups.back();
      outer.spans.insert(outer.spans.end(), std::make_move_iterator(spans.begin()), std::make_move_iterator(spans.end()));
      outer.spans.push_back(kDefaultTextSpan);
    } else if (group.command) {
      *group.command += c;
    } else {
      group.spans.back().text += c;
    }
  }
  if (groups.size() > 1) return failure("no matching `]`");
  // A command still open at the top level is dropped.
  groups.back().drop_empty_last_span();
  return std::move(groups.back().spans);
}

}  // namespace headline
