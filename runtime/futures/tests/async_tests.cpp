/*
 * Drives Async coroutines by hand with a counting waker and Gate leaves. It checks that a body
 * starts only on its first poll and that a pending poll re-polls just the leaf it is suspended on.
 * It also checks that nested and boxed awaits reach the innermost leaf, and that the frame lives
 * until the Async is destroyed. Polling after completion, re-entrant polling and an escaping
 * exception must each be fatal.
 */
#include "futures/async.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testkit/counting_waker.hpp"

namespace {

using futures::Async;
using futures::Poll;
using futures::Waker;

// A leaf future that is pending until opened, and counts its polls.
struct Gate {
  struct State {
    bool open = false;
    int polls = 0;
    Waker waker;
  };
  // Shared, so the copies a coroutine takes by value still count polls and see open() from the
  // test.
  std::shared_ptr<State> state = std::make_shared<State>();

  Poll<int> poll(const Waker& waker) {
    ++state->polls;
    if (state->open) return 7;
    // Keeps the waker of the latest pending poll, the one open() wakes.
    state->waker = waker;
    return futures::pending;
  }
  void open() const {
    state->open = true;
    state->waker.wake_by_ref();
  }
};

// An open Gate answers 7, so the sum is 7 + 7 = 14.
Async<int> add(Gate first, Gate second, std::vector<std::string>* trace) {
  trace->push_back("start");
  int a = co_await first;
  trace->push_back("after first");
  int b = co_await second;
  co_return a + b;
}

TEST(AsyncTest, StartsLazilyAndPollsAPendingLeafOncePerPoll) {
  Gate first, second;
  std::vector<std::string> trace;
  testkit::CountingWaker waker;
  // Only the frame exists; the initial suspend keeps the body from running until the first poll.
  Async<int> sum = add(first, second, &trace);
  EXPECT_TRUE(trace.empty());

  EXPECT_TRUE(sum.poll(waker.waker()).is_pending());
  EXPECT_EQ(trace, std::vector<std::string>{"start"});
  EXPECT_EQ(first.state->polls, 1);

  // The stored leaf is polled first and is still pending, so the body is not resumed and trace
  // keeps one entry.
  EXPECT_TRUE(sum.poll(waker.waker()).is_pending());  // a spurious poll re-polls only the leaf
  EXPECT_EQ(first.state->polls, 2);
  EXPECT_EQ(trace.size(), 1u);

  first.open();
  EXPECT_EQ(waker.wakes(), 1);
  // first is now ready, so the body resumes, logs "after first", and polls second once, which is
  // still pending.
  EXPECT_TRUE(sum.poll(waker.waker()).is_pending());
  EXPECT_EQ(first.state->polls, 3);
  EXPECT_EQ(second.state->polls, 1);

  second.open();
  auto done = sum.poll(waker.waker());
  ASSERT_TRUE(done.is_ready());
  EXPECT_EQ(done.value(), 14);
  EXPECT_TRUE(sum.is_finished());
}

Async<int> inner(Gate gate) { co_return co_await gate * 2; }

// Both inner calls get copies sharing one Gate state, so once it opens each gives 7 * 2 = 14, for
// 28 in all.
Async<int> outer(Gate gate) {
  int doubled = co_await inner(gate);
  futures::BoxFuture<int> boxed = futures::box_future(inner(gate));
  // A BoxFuture is awaited through its pointee, via BoxedPollable.
  int again = co_await boxed;
  co_return doubled + again;
}

TEST(AsyncTest, NestedAndBoxedFuturesPollTheInnermostLeaf) {
  Gate gate;
  testkit::CountingWaker waker;
  Async<int> future = outer(gate);
  EXPECT_TRUE(future.poll(waker.waker()).is_pending());
  EXPECT_TRUE(future.poll(waker.waker()).is_pending());
  // Each outer poll reaches the gate once, through inner's stored leaf.
  EXPECT_EQ(gate.state->polls, 2);
  gate.open();
  // One poll finishes the first inner, and the second finds the gate already open, so the value is
  // ready at once.
  EXPECT_EQ(future.poll(waker.waker()).value(), 28);
}

// The frame (with its by-value parameters) lives until the Async goes, not just until it finished.
struct Witness {
  std::shared_ptr<int> alive;
};
Async<int> hold(Witness witness) { co_return *witness.alive; }

TEST(AsyncTest, TheFrameIsDestroyedWithTheAsyncNotInsideThePoll) {
  auto alive = std::make_shared<int>(3);
  testkit::CountingWaker waker;
  {
    Async<int> future = hold(Witness{alive});
    EXPECT_EQ(future.poll(waker.waker()).value(), 3);
    // The frame's parameter copy is still alive after completion.
    EXPECT_EQ(alive.use_count(), 2);
  }
  EXPECT_EQ(alive.use_count(), 1);
}

Async<int> never_polled(Witness witness) { co_return *witness.alive; }

TEST(AsyncTest, DroppingAnUnstartedAsyncReleasesItsParameters) {
  auto alive = std::make_shared<int>(3);
  { Async<int> future = never_polled(Witness{alive}); }
  EXPECT_EQ(alive.use_count(), 1);
}

Async<futures::Unit> nothing() { co_return {}; }

TEST(AsyncDeathTest, PollingAfterCompletionIsFatal) {
  testkit::CountingWaker waker;
  Async<futures::Unit> future = nothing();
  ASSERT_TRUE(future.poll(waker.waker()).is_ready());
  EXPECT_DEATH(future.poll(waker.waker()), "Async polled after completion");
}

// A leaf that polls the coroutine that is polling it.
struct Reenter {
  Async<int>* self;
  // Reaches Async::poll while promise.polling is true.
  Poll<int> poll(const Waker& waker) { return self->poll(waker); }
};
// *self is read only when the body first runs, after the test has set it.
Async<int> reentrant(Async<int>** self) { co_return co_await Reenter{*self}; }

TEST(AsyncDeathTest, ReentrantPollIsFatal) {
  testkit::CountingWaker waker;
  Async<int>* self = nullptr;
  Async<int> future = reentrant(&self);
  self = &future;
  EXPECT_DEATH(future.poll(waker.waker()), "Async polled re-entrantly");
}

// The throw happens on the first poll, since the body starts lazily.
Async<int> throws() {
  throw std::runtime_error("boom");
  co_return 0;
}

TEST(AsyncDeathTest, AnEscapingExceptionIsFatal) {
  testkit::CountingWaker waker;
  Async<int> future = throws();
  EXPECT_DEATH(future.poll(waker.waker()), "exception escaped an async function: boom");
}

}  // namespace
