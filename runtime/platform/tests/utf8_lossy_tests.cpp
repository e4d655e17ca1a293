#include "platform/utf8_lossy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace platform {
namespace {

TEST(Utf8LossyTest, ReplacesEachMaximalInvalidSequenceOnce) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain é ✓ 😀", "plain é ✓ 😀"},
      {"a\xFF" "b", "a\uFFFD" "b"},
      {"\xC3", "\uFFFD"},                           // cut short at the end
      {"\xE2\x9C" "x", "\uFFFD" "x"},               // a two-byte start of a three-byte sequence: one
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},       // a surrogate: three
      {"\xC0\xAF", "\uFFFD\uFFFD"},                 // overlong: two
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF0\x9F\x98", "\uFFFD"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(utf8_lossy(bytes), text) << bytes;
  }
}

}  // namespace
}  // namespace platform
