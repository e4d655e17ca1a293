#pragma once
// A test of what a process has only once (the first thread's run loop, the UI's 255 binding
// identifiers, SDL's window numbers from 1) needs a process of its own. It begins with
//
//   if (testkit::ran_in_own_process()) return;
//
// Run alone, as CTest runs every test, it goes on at once. Run among other tests (the program run
// whole), it runs again alone in a new process of the same program, the call gives true, and that
// run's outcome is the test's: a failure there (or a run that did not run it) fails it, a skip there
// skips it. The outcome is read from the run's report, not from its printed output, so the user's
// GoogleTest settings (GTEST_COLOR, GTEST_BRIEF, GTEST_PRINT_TIME) do not change it.

namespace testkit {

bool ran_in_own_process();

}  // namespace testkit
