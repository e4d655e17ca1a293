#pragma once
// Debug text in one style for the whole program: `Name { field: value, other: value }`, lists as
// `[a, b]`, optionals as `Some(x)` / `None`, text quoted. In the alternate form every field and
// list element takes its own line, indented by four blanks per level.
//
// A type takes part by a member `void fmt(DebugFormatter&) const` or by a free function
// `void debug_fmt(DebugFormatter&, const T&)` found next to the type.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/float_text.hpp"

namespace platform {

class DebugFormatter {
 public:
  explicit DebugFormatter(std::string& out, bool alternate = false) : out_(out), alternate_(alternate) {}

  void write(std::string_view text) { out_ += text; }
  bool alternate() const { return alternate_; }
  int depth() const { return depth_; }

  // Starts a new line indented for `depth` levels.
  void newline_at(int depth) {
    out_ += '\n';
    out_.append(static_cast<size_t>(depth) * 4, ' ');
  }

  // Writes a nested value one level deeper.
  template <class T>
  void nested(const T& value);

 private:
  std::string& out_;
  bool alternate_;
  int depth_ = 0;
};

void debug_fmt(DebugFormatter& f, bool value);
void debug_fmt(DebugFormatter& f, std::string_view text);
void debug_fmt(DebugFormatter& f, const char* text);
void debug_fmt(DebugFormatter& f, const std::string& text);
void debug_fmt(DebugFormatter& f, float value);
void debug_fmt(DebugFormatter& f, double value);

template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
void debug_fmt(DebugFormatter& f, T value) {
  f.write(std::to_string(value));
}

template <class T>
void write_debug(DebugFormatter& f, const T& value);

template <class T>
void debug_fmt(DebugFormatter& f, const std::optional<T>& value) {
  if (!value) {
    f.write("None");
    return;
  }
  f.write("Some(");
  f.nested(*value);
  f.write(")");
}

// Shared and owned handles show what they point to.
template <class T>
void debug_fmt(DebugFormatter& f, const std::shared_ptr<T>& value) {
  if (value) write_debug(f, *value);
  else f.write("null");
}
template <class T>
void debug_fmt(DebugFormatter& f, const std::unique_ptr<T>& value) {
  if (value) write_debug(f, *value);
  else f.write("null");
}

// `Name { a: 1, b: 2 }`; `Name` alone when there are no fields.
class DebugStruct {
 public:
  DebugStruct(DebugFormatter& f, std::string_view name) : f_(f) { f_.write(name); }

  template <class T>
  DebugStruct& field(std::string_view name, const T& value) {
    open_field(name);
    f_.nested(value);
    if (f_.alternate()) f_.write(",");
    return *this;
  }
  void finish();
  // `Name { a: 1, .. }`: the fields not shown are deliberate.
  void finish_non_exhaustive();

 private:
  void open_field(std::string_view name);
  DebugFormatter& f_;
  bool has_fields_ = false;
};

// `Name(a, b)`.
class DebugTuple {
 public:
  DebugTuple(DebugFormatter& f, std::string_view name) : f_(f) { f_.write(name); }

  template <class T>
  DebugTuple& field(const T& value) {
    open_field();
    f_.nested(value);
    if (f_.alternate()) f_.write(",");
    return *this;
  }
  void finish();

 private:
  void open_field();
  DebugFormatter& f_;
  bool has_fields_ = false;
};

// `[a, b]`.
class DebugList {
 public:
  explicit DebugList(DebugFormatter& f) : f_(f) { f_.write("["); }

  template <class T>
  DebugList& entry(const T& value) {
    open_entry();
    f_.nested(value);
    if (f_.alternate()) f_.write(",");
    return *this;
  }
  void finish();

 private:
  void open_entry();
  DebugFormatter& f_;
  bool has_entries_ = false;
};

template <class T>
void debug_fmt(DebugFormatter& f, const std::vector<T>& values) {
  DebugList list(f);
  for (const auto& value : values) list.entry(value);
  list.finish();
}

template <class T>
concept HasDebugMember = requires(const T& value, DebugFormatter& f) { value.fmt(f); };

template <class T>
void write_debug(DebugFormatter& f, const T& value) {
  if constexpr (HasDebugMember<T>) {
    value.fmt(f);
  } else {
    debug_fmt(f, value);
  }
}

template <class T>
void DebugFormatter::nested(const T& value) {
  ++depth_;
  write_debug(*this, value);
  --depth_;
}

template <class T>
std::string debug_string(const T& value, bool alternate = false) {
  std::string out;
  DebugFormatter f(out, alternate);
  write_debug(f, value);
  return out;
}

}  // namespace platform
