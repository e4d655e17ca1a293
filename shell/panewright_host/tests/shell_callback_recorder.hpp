#pragma once
// The host's tests stand in for the shell: these definitions of the raw_input_* functions record every
// call the host's monitors make (first thread only).

#include <string>
#include <vector>

namespace panewright_host_test {

struct ShellCall {
  std::string text;  // "key 13 down", "move 10 20 0 480", "button 0 up", "scroll 1.5 -0.5", "finish"
  void* context;
  void* window;
};

std::vector<ShellCall>& shell_calls();
std::vector<std::string> shell_call_texts();

}  // namespace panewright_host_test
