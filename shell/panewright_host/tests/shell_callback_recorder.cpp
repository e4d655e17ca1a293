/*
 * Records the shell's side of the host's calls. The raw_input_* functions, with C linkage, each
 * append a ShellCall with a text, the context and the window to one shared list. Tests compare
 * either the whole calls or only their texts.
 */
#include "shell_callback_recorder.hpp"

#include "panewright_host/panewright_host.h"
#include "platform/float_text.hpp"

namespace panewright_host_test {

std::vector<ShellCall>& shell_calls() {
  // A function-local static, built on first use and shared by every test in the process.
  static std::vector<ShellCall> calls;
  return calls;
}

std::vector<std::string> shell_call_texts() {
  std::vector<std::string> texts;
  for (const ShellCall& call : shell_calls()) texts.push_back(call.text);
  return texts;
}

namespace {

// Numbers are written by platform::float_text; the tests expect -2.0 as "-2" and 1.5 as "1.5".
std::string number(double value) { return platform::float_text(value); }

}  // namespace
}  // namespace panewright_host_test

using panewright_host_test::number;
using panewright_host_test::shell_calls;

extern "C" void raw_input_key_notify_func(void* context, void* window, uint16_t key_code, bool down) {
  shell_calls().push_back({"key " + std::to_string(key_code) + (down ? " down" : " up"), context, window});
}

extern "C" void raw_input_mouse_move(void* context, void* window, double x, double y, double min_x, double max_y) {
  shell_calls().push_back({"move " + number(x) + " " + number(y) + " " + number(min_x) + " " + number(max_y), context, window});
}

extern "C" void raw_input_mouse_button(void* context, void* window, uint8_t button, bool down) {
  shell_calls().push_back({"button " + std::to_string(button) + (down ? " down" : " up"), context, window});
}

extern "C" void raw_input_mouse_scroll(void* context, void* window, double dx, double dy) {
  shell_calls().push_back({"scroll " + number(dx) + " " + number(dy), context, window});
}

// A finish belongs to no window, so its window is recorded as null.
extern "C" void raw_input_finish_event_context(void* context) { shell_calls().push_back({"finish", context, nullptr}); }
