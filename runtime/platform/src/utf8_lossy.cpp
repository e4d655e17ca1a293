/*
 * Copies bytes into a string. Each ASCII byte and each well-formed UTF-8 sequence is kept as it
 * is. Each maximal ill-formed prefix, and each byte that cannot start a sequence, becomes one
 * U+FFFD.
 */
#include "platform/utf8_lossy.hpp"

#include <cstdint>

namespace platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct SequenceRule {
  size_t length;  // 0: not a lead byte
  uint8_t second_low;
  uint8_t second_high;
};

// Well-formed sequences by lead byte (the Unicode standard's table of well-formed UTF-8).
SequenceRule rule_for(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      text += bytes[i++];
      continue;
    }
    SequenceRule rule = rule_for(lead);
    // Counts the lead byte plus the continuation bytes matched so far. Only the first continuation
    // byte has a range that depends on the lead, which excludes overlong forms, surrogates and
    // values above U+10FFFF.
    size_t valid = rule.length == 0 ? 0 : 1;  // bytes of the sequence that fit so far
    while (valid > 0 && valid < rule.length && i + valid < bytes.size()) {
      auto next = static_cast<uint8_t>(bytes[i + valid]);
      bool fits = valid == 1 ? next >= rule.second_low && next <= rule.second_high : next >= 0x80 && next <= 0xBF;
      if (!fits) break;
      ++valid;
    }
    if (valid == rule.length && valid > 0) {
      text += bytes.substr(i, valid);
      i += valid;
    } else {
      text += kReplacement;
      // Example: E0 A0 41 gives valid 2, so one replacement covers E0 A0 and scanning resumes at
      // 41. A lone 80 gives valid 0 and is replaced on its own.
      i += valid == 0 ? 1 : valid;
    }
  }
  return text;
}

}  // namespace platform
