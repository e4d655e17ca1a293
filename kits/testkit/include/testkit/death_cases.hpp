#pragma once
// A table of calls that must each stop with their own message: every call runs in a death test of its
// own, its message matched literally (quotes, brackets and dots included), and a failure names the call.
//
//   testkit::expect_each_to_die({{"slice 3 of 3", [] { slice_range(10, 3, 3); }, "slice 3 of 3 does not exist"}});

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "testkit/regex_literal.hpp"

namespace testkit {

struct DeathCase {
  const char* call;  // how the failure names it
  std::function<void()> run;
  std::string message;
};

inline void expect_each_to_die(std::initializer_list<DeathCase> cases) {
  for (const DeathCase& c : cases) EXPECT_DEATH(c.run(), regex_literal(c.message)) << c.call;
}

}  // namespace testkit
