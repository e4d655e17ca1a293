#pragma once
// Runs the brightmoor program as a child process with its standard output and error in files, and
// waits for it within a limit (a child still running then is killed and reported as such).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testkit/temporary_directory.hpp"

extern char** environ;

namespace brightmoor::test_support {

struct ProgramEnd {
  std::optional<int> exit_status;  // none: killed by a signal, or still running at the limit
  std::optional<int> signal;       // the signal that ended it (a fatal stop aborts: SIGABRT)
  bool timed_out = false;
  std::string out;
  std::string err;
};

class RunningProgram {
 public:
  // Starts BRIGHTMOOR_PROGRAM with `arguments` in `working_directory`, its environment this process's
  // plus `extra_environment` ("NAME=value" entries, which win over this process's own: "NAME=" empties
  // a variable).
  RunningProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment = {},
                 const std::string& working_directory = BRIGHTMOOR_SOURCE_DIR) {
    std::vector<std::string> argv_text = {BRIGHTMOOR_PROGRAM};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = extra_environment;
    for (char** entry = environ; *entry != nullptr; ++entry) env_text.push_back(*entry);
    std::vector<char*> envp;
    for (std::string& text : env_text) envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("posix_spawn failed: " + std::to_string(failed));
  }
  ~RunningProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Looks without reaping: a child that ended stays waitable.
  bool running() const {
    if (pid_ <= 0) return false;
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

  // Waits for the end; after `limit` the child is killed.
  ProgramEnd wait(std::chrono::milliseconds limit) {
    ProgramEnd end;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        end.timed_out = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    if (!end.timed_out && WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
    if (!end.timed_out && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.out = read_file(out_path());
    end.err = read_file(err_path());
    return end;
  }

 private:
  std::string out_path() const { return (files_.path() / "stdout").string(); }
  std::string err_path() const { return (files_.path() / "stderr").string(); }
  static std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  testkit::TemporaryDirectory files_{"brightmoor-run"};
  pid_t pid_ = -1;
};

}  // namespace brightmoor::test_support
