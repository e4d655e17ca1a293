// Replays a fuzz target's committed corpus as ordinary tests: every file of the folder
// BRIGHTMOOR_CORPUS_DIR becomes the test BRIGHTMOOR_CORPUS_SUITE.<file name>, which runs the
// target's entry on the file's bytes once. A crash or a fatal stop ends the test program, so the
// test fails with the target's message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

class CorpusFileTest : public testing::Test {
 public:
  explicit CorpusFileTest(std::filesystem::path file) : file_(std::move(file)) {}

  void TestBody() override {
    std::ifstream in(file_, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << file_;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }

 private:
  std::filesystem::path file_;
};

// Test names keep letters, digits and underscores only, so that test filters can name them.
std::string test_name(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c) && c != '_'; }, '_');
  return name;
}

[[maybe_unused]] const bool registered = [] {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(BRIGHTMOOR_CORPUS_DIR)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    testing::RegisterTest(BRIGHTMOOR_CORPUS_SUITE, test_name(file).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [file]() -> testing::Test* { return new CorpusFileTest(file); });
  }
  return true;
}();

}  // namespace
