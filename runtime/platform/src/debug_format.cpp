/*
 * Debug text for plain values, and builders for structs, tuples and lists. Strings are quoted,
 * with quotes, backslashes and C0/DEL controls escaped, while other bytes pass through. Each
 * builder writes its opening and separators just before each field, and finish writes the closing.
 * In alternate mode each field goes on its own line, one level deeper than the builder.
 */
#include "platform/debug_format.hpp"

#include "platform/control_escape.hpp"

namespace platform {

void debug_fmt(DebugFormatter& f, bool value) { f.write(value ? "true" : "false"); }

void debug_fmt(DebugFormatter& f, std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      default:
        if (is_c0_or_del(static_cast<unsigned char>(c))) {
          append_control_escape(quoted, static_cast<unsigned char>(c));
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  f.write(quoted);
}

void debug_fmt(DebugFormatter& f, const char* text) { debug_fmt(f, std::string_view(text)); }
void debug_fmt(DebugFormatter& f, const std::string& text) { debug_fmt(f, std::string_view(text)); }
void debug_fmt(DebugFormatter& f, float value) { f.write(float_text(value)); }
void debug_fmt(DebugFormatter& f, double value) { f.write(float_text(value)); }

void DebugStruct::open_field(std::string_view name) {
  if (f_.alternate()) {
    // Compact form with fields a and b: " { a: 1, b: 2 }". The alternate form puts " {" once and
    // then each field on a new indented line.
    if (!has_fields_) f_.write(" {");
    f_.newline_at(f_.depth() + 1);
  } else {
    f_.write(has_fields_ ? ", " : " { ");
  }
  has_fields_ = true;
  f_.write(name);
  f_.write(": ");
}

void DebugStruct::finish() {
  // A struct with no fields writes nothing more, so only the name that was already written
  // remains.
  if (!has_fields_) return;
  if (f_.alternate()) {
    f_.newline_at(f_.depth());
    f_.write("}");
  } else {
    f_.write(" }");
  }
}

void DebugStruct::finish_non_exhaustive() {
  if (f_.alternate()) {
    if (!has_fields_) f_.write(" {");
    f_.newline_at(f_.depth() + 1);
    f_.write("..");
    f_.newline_at(f_.depth());
    f_.write("}");
  } else {
    // Compact output is " { .. }" with no fields, or ", .. }" after the last field.
    f_.write(has_fields_ ? ", .. }" : " { .. }");
  }
}

void DebugTuple::open_field() {
  if (f_.alternate()) {
    if (!has_fields_) f_.write("(");
    f_.newline_at(f_.depth() + 1);
  } else {
    f_.write(has_fields_ ? ", " : "(");
  }
  has_fields_ = true;
}

void DebugTuple::finish() {
  // A tuple with no fields gets no parentheses at all.
  if (!has_fields_) return;
  if (f_.alternate()) f_.newline_at(f_.depth());
  f_.write(")");
}

void DebugList::open_entry() {
  if (f_.alternate()) {
    f_.newline_at(f_.depth() + 1);
  } else if (has_entries_) {
    f_.write(", ");
  }
  has_entries_ = true;
}

void DebugList::finish() {
  if (f_.alternate() && has_entries_) f_.newline_at(f_.depth());
  // Only the closing bracket is written here. An empty list gets no newline inside, even in
  // alternate mode.
  f_.write("]");
}

}  // namespace platform
