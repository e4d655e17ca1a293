#pragma once
// Runs a scenario on the first thread under application::main. The scenario ends the run loop with
// PanewrightHost_StopMainThread, and application::main then returns to the test. Records logged meanwhile
// are read from ledgerline's RecordingLogger. application::main runs once in a process, so a test that
// calls it runs in a process of its own (testkit/own_process.hpp).

#include <string>
#include <vector>

#include "panewright/application.hpp"
#include "panewright/on_main_thread.hpp"

namespace panewright_test {

inline void run_on_main_thread(platform::UniqueFunction<void()> scenario) {
  panewright::application::main([scenario = std::move(scenario)]() mutable {
    panewright::on_main_thread("scenario", std::move(scenario));
  });
}

// How many of `lines` contain `needle`.
inline size_t count_containing(const std::vector<std::string>& lines, const std::string& needle) {
  size_t n = 0;
  for (const auto& line : lines) n += line.find(needle) != std::string::npos;
  return n;
}

}  // namespace panewright_test
