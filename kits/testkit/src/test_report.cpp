#include "test_report.hpp"

#include <charconv>
#include <cstdint>
#include <map>

namespace testkit {

namespace {

// Appends the code point as UTF-8.
void append_utf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An attribute value with its character references replaced; nullopt for a reference XML does not
// define.
std::optional<std::string> unescape(std::string_view value) {
  static const std::map<std::string_view, char, std::less<>> kNamed = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  while (!value.empty()) {
    const size_t amp = value.find('&');
    out += value.substr(0, amp);
    if (amp == std::string_view::npos) break;
    const size_t semicolon = value.find(';', amp);
    if (semicolon == std::string_view::npos) return std::nullopt;
    const std::string_view reference = value.substr(amp + 1, semicolon - amp - 1);
    if (reference.starts_with('#')) {
      const bool hex = reference.starts_with("#x");
      const std::string_view digits = reference.substr(hex ? 2 : 1);
      uint32_t code = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF) {
        return std::nullopt;
      }
      append_utf8(out, code);
    } else if (const auto named = kNamed.find(reference); named != kNamed.end()) {
      out += named->second;
    } else {
      return std::nullopt;
    }
    value.remove_prefix(semicolon + 1);
  }
  return out;
}

// One tag of the text: its name ("/name" for an end tag), its attributes, and whether it closes
// itself ("<name ... />").
struct Tag {
  std::string_view name;
  std::map<std::string, std::string, std::less<>> attributes;
  bool self_closing = false;
};

// Reads the markup of an XML document tag by tag; what lies between tags (text, CDATA sections,
// comments, the declaration) is passed over, so a message quoted there cannot pass for a tag.
class TagReader {
 public:
  explicit TagReader(std::string_view text) : text_(text) {}

  // The next tag; nullopt at the end of the text, and with `malformed()` set where the text breaks off
  // or is not XML.
  std::optional<Tag> next() {
    for (;;) {
      const size_t open = text_.find('<', at_);
      if (open == std::string_view::npos) return std::nullopt;
      at_ = open;
      if (skip_past("<![CDATA[", "]]>") || skip_past("<!--", "-->") || skip_past("<?", "?>")) {
        if (malformed_) return std::nullopt;
        continue;
      }
      return read_tag();
    }
  }

  bool malformed() const { return malformed_; }

 private:
  // When the text at the reading place starts with `start`, moves past the next `end`.
  bool skip_past(std::string_view start, std::string_view end) {
    if (text_.substr(at_, start.size()) != start) return false;
    const size_t found = text_.find(end, at_ + start.size());
    if (found == std::string_view::npos) {
      malformed_ = true;
    } else {
      at_ = found + end.size();
    }
    return true;
  }

  std::optional<Tag> fail() {
    malformed_ = true;
    return std::nullopt;
  }

  static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static bool ends_name(char c) { return is_space(c) || c == '=' || c == '/' || c == '>'; }

  void skip_spaces() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
  }

  std::string_view read_name() {
    const size_t start = at_;
    while (at_ < text_.size() && !ends_name(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  // At a '<' that opens a start or end tag.
  std::optional<Tag> read_tag() {
    Tag tag;
    const size_t start = ++at_;
    if (at_ < text_.size() && text_[at_] == '/') ++at_;
    read_name();
    tag.name = text_.substr(start, at_ - start);
    if (tag.name.empty() || tag.name == "/") return fail();
    for (;;) {
      skip_spaces();
      if (at_ >= text_.size()) return fail();
      if (text_[at_] == '>') {
        ++at_;
        return tag;
      }
      if (text_.substr(at_, 2) == "/>") {
        at_ += 2;
        tag.self_closing = true;
        return tag;
      }
      const std::string_view attribute = read_name();
      skip_spaces();
      if (attribute.empty() || at_ >= text_.size() || text_[at_] != '=') return fail();
      ++at_;
      skip_spaces();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return fail();
      const size_t close = text_.find(text_[at_], at_ + 1);
      if (close == std::string_view::npos) return fail();
      std::optional<std::string> value = unescape(text_.substr(at_ + 1, close - at_ - 1));
      if (!value) return fail();
      tag.attributes[std::string(attribute)] = std::move(*value);
      at_ = close + 1;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  bool malformed_ = false;
};

std::string attribute_or_empty(const Tag& tag, std::string_view name) {
  const auto found = tag.attributes.find(name);
  return found == tag.attributes.end() ? std::string() : found->second;
}

}  // namespace

std::optional<std::vector<ReportedTest>> read_test_report(std::string_view xml) {
  TagReader reader(xml);
  std::vector<ReportedTest> tests;
  bool in_report = false, report_ended = false;
  // The test case being read, with what its start tag said and whether a failure came since.
  std::optional<Tag> test_case;
  bool failure_seen = false;

  auto finish_test_case = [&] {
    ReportedTest test;
    test.name = attribute_or_empty(*test_case, "classname") + "." + attribute_or_empty(*test_case, "name");
    if (attribute_or_empty(*test_case, "status") != "run") {
      test.outcome = ReportedOutcome::kNotRun;
    } else if (failure_seen) {
      test.outcome = ReportedOutcome::kFailed;
    } else if (attribute_or_empty(*test_case, "result") == "skipped") {
      test.outcome = ReportedOutcome::kSkipped;
    } else {
      test.outcome = ReportedOutcome::kPassed;
    }
    tests.push_back(std::move(test));
    test_case.reset();
    failure_seen = false;
  };

  while (std::optional<Tag> tag = reader.next()) {
    if (report_ended) return std::nullopt;  // markup after the report's end
    if (!in_report) {
      if (tag->name != "testsuites") return std::nullopt;
      in_report = true;
      report_ended = tag->self_closing;
    } else if (tag->name == "/testsuites") {
      if (test_case) return std::nullopt;
      report_ended = true;
    } else if (tag->name == "testcase") {
      if (test_case) return std::nullopt;
      test_case = std::move(*tag);
      if (test_case->self_closing) finish_test_case();
    } else if (tag->name == "/testcase") {
      if (!test_case) return std::nullopt;
      finish_test_case();
    } else if (tag->name == "failure" && test_case) {
      failure_seen = true;
    }
  }
  if (reader.malformed() || !report_ended) return std::nullopt;
  return tests;
}

}  // namespace testkit
