/*
 * Tests Binding and the record behind it. Copies of a binding are handles to one
 * BindingIdentifier, which holds a process-wide id, a dirty flag and an open flag. A send is
 * accepted only while the record is open; run_update_loop opens it during its pass, and anywhere
 * else the process dies with the id in its message. A send marks the record dirty only when the
 * new value compares unequal, and the next pass hands the change to views, then leaves every
 * record clean and closed. Ids come from one process-wide counter capped at 255 bindings.
 */
#include "headline/binding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headline/update_loop.hpp"
#include "platform/stderr.hpp"
#include "test_views.hpp"
#include "testkit/regex_literal.hpp"

namespace headline {
namespace {

using testing::Feeder;
using testing::Group;
using testing::NumberView;
using testkit::regex_literal;

TEST(Binding, HandlesShareOneRecordAndEachBindingTakesTheNextIdentifier) {
  Binding<int> first(7);
  Binding<int> second(8);
  Binding<int> feeder = first;
  EXPECT_EQ(second.identifier().id, first.identifier().id + 1);
  // Copying takes the handle and not a new identifier: feeder's record is the very object first
  // holds, and only the construction of second advanced the counter.
  EXPECT_EQ(&feeder.identifier(), &first.identifier());
  EXPECT_EQ(feeder.get(), 7);
  EXPECT_FALSE(first.identifier().dirty);
  EXPECT_FALSE(first.identifier().open);
}

TEST(Binding, OnlyAChangingSendInsideThePassMarksTheBindingDirty) {
  Binding<int> number(3);
  BindingIdentifier& identifier = number.identifier();
  Group<Feeder, NumberView> root(nullptr, Feeder{}, NumberView("number", nullptr, number));
  bool dirty_after_equal_send = true;
  // Feeder's observe callback runs inside the update pass, while the loop holds the record open
  // for sends.
  root.child<0>().observe([&] {
    EXPECT_TRUE(identifier.open);
    number.send(3);
    // Sending the value already held compares equal and must leave the record clean.
    dirty_after_equal_send = identifier.dirty;
    number.send(4);
    EXPECT_TRUE(identifier.dirty);
  });
  run_update_loop(root);
  EXPECT_FALSE(dirty_after_equal_send);
  // The view took the change in the next pass, and every binding is clean and closed again.
  EXPECT_EQ(root.child<1>().shown(), 4);
  EXPECT_FALSE(identifier.dirty);
  EXPECT_FALSE(identifier.open);
}

TEST(Binding, TextAndRecordsCompareByValue) {
  struct Record {
    std::string type;
    float x;
    bool operator==(const Record&) const = default;
  };
  Binding<Record> record(Record{"car", 1.0f});
  Binding<std::string> text("abc");
  // Opening both records by hand lets send run without an update loop.
  record.identifier().open = text.identifier().open = true;
  text.send(std::string("abc"));
  record.send(Record{"car", 1.0f});
  EXPECT_FALSE(text.identifier().dirty || record.identifier().dirty);
  // A NaN never equals itself, so such a record always counts as changed.
  record.send(Record{"car", std::nanf("")});
  EXPECT_TRUE(record.identifier().dirty);
  // Cleared by hand, so the next line shows that an identical-looking NaN record is counted as
  // changed a second time.
  record.identifier().dirty = false;
  record.send(Record{"car", std::nanf("")});
  EXPECT_TRUE(record.identifier().dirty);
}

TEST(BindingDeathTest, SendOutsideTheUpdatePassIsFatalWithTheIdentifier) {
  Binding<int> number(1);
  std::string message = "Not allowed to send to identifier " + std::to_string(number.identifier().id);
  EXPECT_DEATH(number.send(2), regex_literal(message));
}

TEST(BindingDeathTest, AnotherHolderOfTheLockIsFatalNotWaitedFor) {
  // A value type whose comparison reads the binding back while the send holds its lock.
  struct Reentrant {
    const Binding<Reentrant>* self = nullptr;
    bool operator==(const Reentrant& other) const {
      // Reading the binding inside operator== needs the lock that send is already holding; the
      // failed lock is unwrapped and aborts the process rather than waiting, as the expected
      // message shows.
      if (other.self) (void)other.self->get();
      return other.self == self;
    }
  };
  Binding<Reentrant> reentrant(Reentrant{});
  reentrant.identifier().open = true;
  EXPECT_DEATH(reentrant.send(Reentrant{&reentrant}), regex_literal("called `Result::unwrap()` on an `Err` value"));
}

// 255 bindings take identifiers 0 to 254, and the 256th construction fails the counter's
// assertion. Growing the vector relocates existing handles, and the expected output of 254 shows
// that this takes no identifier.
TEST(BindingDeathTest, TheProcessHolds255BindingsAndTheNextIsFatal) {
  // The counter is process-wide: the death test's own process starts it at 0.
  EXPECT_DEATH(
      {
        std::vector<Binding<int>> bindings;
        for (int i = 0; i < 255; ++i) bindings.emplace_back(i);
        platform::write_to_stderr("last identifier " + std::to_string(bindings.back().identifier().id) + "\n");
        bindings.emplace_back(255);
      },
      "last identifier 254\n.*" + regex_literal("assertion failed: next_identifier < 255"));
}

}  // namespace
}  // namespace headline
