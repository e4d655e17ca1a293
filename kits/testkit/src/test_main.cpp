#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kRunDirectoryVariable = "TESTKIT_RUN_TMPDIR";

// Each test program runs with a temporary directory of its own, handed down through TMPDIR and
// removed when the program ends. A death test's child re-runs the test in a new process and dies in
// it, so whatever scratch files it made are never removed by the child: they land in the parent's
// directory and go with it, instead of piling up in the system's temporary directory where a later
// process with the same id could trip over them.
class RunTemporaryDirectory {
 public:
  RunTemporaryDirectory() {
    if (::getenv(kRunDirectoryVariable) != nullptr) return;  // a death test's child: the parent owns it
    std::string pattern = (std::filesystem::temp_directory_path() / "testkit-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;  // the tests still run, in the shared directory
    owned_ = pattern;
    ::setenv("TMPDIR", pattern.c_str(), 1);
    ::setenv(kRunDirectoryVariable, pattern.c_str(), 1);
  }
  ~RunTemporaryDirectory() {
    if (owned_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(owned_, ignored);
  }

 private:
  std::filesystem::path owned_;
};

}  // namespace

int main(int argc, char** argv) {
  RunTemporaryDirectory run_directory;
  // Death tests re-run the test program instead of forking a process that has threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
