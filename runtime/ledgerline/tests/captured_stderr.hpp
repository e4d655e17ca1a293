#pragma once
// Sends standard error (or standard output) to a temporary file while it lives, so a test can read
// what was written.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ledgerline_test {

template <int Fd>
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()), saved_(::dup(Fd)) { ::dup2(::fileno(file_), Fd); }
  ~CapturedOutput() {
    restore();
    std::fclose(file_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Puts the stream back and returns everything written to it meanwhile.
  std::string finish() {
    restore();
    std::string text;
    std::rewind(file_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, Fd);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

using CapturedStderr = CapturedOutput<STDERR_FILENO>;
// Only what is written to the descriptor itself: flush stdio's buffer before finish() if it was used.
using CapturedStdout = CapturedOutput<STDOUT_FILENO>;

}  // namespace ledgerline_test
