#pragma once
// Runs the brightmoor program as a child process with its standard output and error in files, and
// waits for it within a limit (a child still running then is killed and reported as such). For the
// tests on the display: its window as the X server sees it, and its frame dumps.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "overlay/overlay.hpp"
#include "testkit/frame_dump.hpp"
#include "testkit/poll_until.hpp"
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

  // What the child has written to standard output so far.
  std::string out_so_far() const { return read_file(out_path()); }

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

using Clock = std::chrono::steady_clock;

// Polls `condition` every 20 ms until it holds or `limit` has passed; true when it held. The
// conditions here ask the X server or read whole frame dumps, so they are not asked more often.
template <class Condition>
bool poll_until(std::chrono::milliseconds limit, Condition condition) {
  return testkit::poll_until(limit, std::move(condition), std::chrono::milliseconds(20));
}

// What a shell command prints on standard output.
inline std::string command_output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// Runs an xdotool command line ("mousemove --sync 10 20"); true when it succeeded.
inline bool xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The size of the window titled "panewright" once it is there (xwininfo asks the display); none when
// the program ends or `limit` passes first.
inline std::optional<WindowSize> wait_for_window(const RunningProgram& program, std::chrono::milliseconds limit) {
  std::optional<WindowSize> size;
  poll_until(limit, [&] {
    if (!program.running()) return true;
    const std::string text = command_output("xwininfo -name panewright 2>/dev/null");
    std::smatch width;
    std::smatch height;
    if (std::regex_search(text, width, std::regex(R"(Width: (\d+))")) &&
        std::regex_search(text, height, std::regex(R"(Height: (\d+))"))) {
      size = WindowSize{std::stoi(width[1]), std::stoi(height[1])};
      return true;
    }
    return false;
  });
  return size;
}

using testkit::alpha;
using testkit::blue;
using testkit::FrameDump;
using testkit::green;
using testkit::read_frame_dump;
using testkit::red;

inline bool is_terrain_green(uint32_t p) { return alpha(p) == 255 && green(p) > red(p) + 20 && green(p) > blue(p) + 20; }
inline bool is_road_grey(uint32_t p) {
  return alpha(p) == 255 && std::abs(red(p) - green(p)) < 12 && std::abs(green(p) - blue(p)) < 12 && red(p) > 50;
}
inline bool is_vehicle_red(uint32_t p) { return alpha(p) == 255 && red(p) > green(p) + 30 && red(p) > blue(p) + 30; }

inline bool is_overlay_box(uint32_t p) { return testkit::near_colour(p, overlay::overlay_look::kBackground); }
inline bool is_overlay_text(uint32_t p) { return testkit::near_colour(p, overlay::overlay_look::kTextColour); }

// The overlay's box, found from the bottom-right corner: along the bottom row to its left edge and up
// the right column to its top edge. None when the corner is not the box's colour.
struct OverlayBox {
  int left = 0;
  int top = 0;
  bool contains(int x, int y) const { return x >= left && y >= top; }
};
inline std::optional<OverlayBox> overlay_box(const testkit::FrameDump& frame) {
  const int right = frame.width - 1;
  const int bottom = frame.height - 1;
  if (!is_overlay_box(frame.at(right, bottom))) return std::nullopt;
  OverlayBox box{right, bottom};
  while (box.left > 0 && is_overlay_box(frame.at(box.left - 1, bottom))) --box.left;
  while (box.top > 0 && is_overlay_box(frame.at(right, box.top - 1))) --box.top;
  return box;
}

// The bounding box of the vehicle's red pixels; none when there are none. Pixels for which `covered`
// answers true (under the overlay, whose text is reddish too) are not looked at.
struct VehicleBox {
  int left = 0, right = 0, top = 0, bottom = 0;
};
inline std::optional<VehicleBox> vehicle_box(const FrameDump& frame,
                                             const std::function<bool(int x, int y)>& covered = nullptr) {
  std::optional<VehicleBox> box;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (!is_vehicle_red(frame.at(x, y)) || (covered && covered(x, y))) continue;
      if (!box) box = VehicleBox{x, x, y, y};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
    }
  }
  return box;
}

// The frame dumps a running program writes into its working directory (frame_N.tga, depth_N.tga,
// about 2.4 MB a frame together).
class FrameDumps {
 public:
  explicit FrameDumps(std::filesystem::path directory) : directory_(std::move(directory)) {}

  struct Numbered {
    uint64_t number = 0;
    FrameDump dump;
  };

  // Dumps from `number` on are kept, for a test that reads a run of frames one by one afterwards.
  void keep_from(uint64_t number) { keep_from_ = number; }

  // The newest dump written whole. Older dumps are removed on the way (but for those kept), so that a
  // long run does not fill the disk.
  std::optional<Numbered> latest() {
    std::vector<uint64_t> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("frame_") && name.ends_with(".tga")) {
        numbers.push_back(std::stoull(name.substr(6, name.size() - 10)));
      }
    }
    std::sort(numbers.rbegin(), numbers.rend());
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (std::optional<FrameDump> dump = read_frame_dump(path("frame_", numbers[i]))) {
        for (size_t older = i + 1; older < numbers.size(); ++older) {
          if (keep_from_ && numbers[older] >= *keep_from_) continue;
          std::error_code ignored;
          std::filesystem::remove(path("frame_", numbers[older]), ignored);
          std::filesystem::remove(path("depth_", numbers[older]), ignored);
        }
        return Numbered{numbers[i], std::move(*dump)};
      }
    }
    return std::nullopt;
  }

  // Dump `number` once it is written whole; none when it is not within `limit`.
  std::optional<FrameDump> wait_for(uint64_t number, std::chrono::milliseconds limit) const {
    std::optional<FrameDump> dump;
    poll_until(limit, [&] { return (dump = read_frame_dump(path("frame_", number))).has_value(); });
    return dump;
  }

  // The first whole dump numbered above `after` (a frame rendered after the caller's last look).
  std::optional<Numbered> next_after(uint64_t after, std::chrono::milliseconds limit) {
    std::optional<Numbered> found;
    poll_until(limit, [&] {
      found = latest();
      return found && found->number > after;
    });
    if (found && found->number <= after) found.reset();
    return found;
  }

 private:
  std::filesystem::path path(const char* prefix, uint64_t number) const {
    return directory_ / (prefix + std::to_string(number) + ".tga");
  }

  std::filesystem::path directory_;
  std::optional<uint64_t> keep_from_;
};

}  // namespace brightmoor::test_support
