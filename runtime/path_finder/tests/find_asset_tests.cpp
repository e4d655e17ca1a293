/*
 * Tests find_asset's search through the candidate assets directories, running each lookup to
 * completion with block_on inside a temporary directory tree. A candidate counts only when it
 * holds an EXISTS marker. Within it, the namespaced component/file path is preferred, and the bare
 * file is taken with a warning on standard error. The tests also check the errors when nothing
 * matches and how path bytes that are not UTF-8 appear in messages.
 */
#include "path_finder/find_asset.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "captured_stderr.hpp"
#include "futures/block_on.hpp"
#include "testkit/temporary_directory.hpp"

namespace path_finder {
namespace {

namespace fs = std::filesystem;
using Kind = AssetPathError::Kind;

// Standard error without the file service's PERFWARN notices, which every existence test logs.
std::string without_file_notices(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    // Only lines containing the notice text are dropped; each kept line gets a newline appended,
    // so a last line without one gains it.
    if (line.find("diskwhisk uses blocking on this platform") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

// Relies on Linux's /proc/self/exe link to the running executable; its parent is the directory the
// error message names.
std::string executable_directory_text() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// The working directory is <root>/a/b, so the three relative candidates are <root>/a/b/assets,
// <root>/a/assets and <root>/assets; the executable's candidate lies in the build tree, which holds
// no assets directory.
class FindAssetTest : public testing::Test {
 protected:
  void SetUp() override { root_.work_in("a/b"); }

  // Only existence is examined, so every file holds the same single byte.
  void put(const std::string& relative) { root_.write_file(relative, "x"); }

  // The lookup of road.png for vandrel, and what it wrote to standard error besides the notices.
  AssetPathResult find_road(std::string* stderr_text = nullptr) {
    ledgerline_test::CapturedStderr captured;
    // block_on finishes the lookup before the capture ends, so all of its standard error output is
    // caught.
    AssetPathResult result = futures::block_on(find_asset("vandrel", "road.png"));
    std::string text = without_file_notices(captured.finish());
    if (stderr_text) *stderr_text = text;
    return result;
  }

  testkit::TemporaryDirectory root_{"path_finder"};
};

TEST_F(FindAssetTest, TheFirstAssetsDirectoryWithTheNamespacedFileWinsSilently) {
  put("a/b/assets/EXISTS");
  put("a/b/assets/vandrel/road.png");
  put("a/assets/EXISTS");
  put("a/assets/vandrel/road.png");
  std::string written;
  AssetPathResult found = find_road(&written);
  ASSERT_TRUE(found) << platform::debug_string(found.error());
  // The answer is relative to the working directory: a/b/assets comes first and wins, although
  // a/assets also holds the file.
  EXPECT_EQ(found.value(), fs::path("assets/vandrel/road.png"));
  EXPECT_EQ(written, "");
}

TEST_F(FindAssetTest, AFileOutsideTheComponentsFolderIsTakenWithAWarningLine) {
  put("a/b/assets/EXISTS");
  put("a/b/assets/road.png");
  std::string written;
  AssetPathResult found = find_road(&written);
  ASSERT_TRUE(found) << platform::debug_string(found.error());
  EXPECT_EQ(found.value(), fs::path("assets/road.png"));
  EXPECT_EQ(written,
            "WARNING: Using fallback path 'assets/road.png' because namespaced path 'assets/vandrel/road.png' does "
            "not exist\n");
}

TEST_F(FindAssetTest, AnAssetsDirectoryWithoutTheFileDoesNotStopTheSearch) {
  put("a/b/assets/EXISTS");
  put("a/assets/EXISTS");
  put("a/assets/vandrel/road.png");
  AssetPathResult found = find_road();
  ASSERT_TRUE(found) << platform::debug_string(found.error());
  // a/b/assets has the marker but not the file, so the search moves on to a/assets, which from a/b
  // is ../assets.
  EXPECT_EQ(found.value(), fs::path("../assets/vandrel/road.png"));
}

TEST_F(FindAssetTest, ADirectoryWithoutTheMarkerIsPassedOverEvenWhenItHoldsTheFile) {
  put("a/b/assets/vandrel/road.png");
  put("a/assets/vandrel/road.png");
  put("assets/EXISTS");
  put("assets/vandrel/road.png");
  AssetPathResult found = find_road();
  ASSERT_TRUE(found) << platform::debug_string(found.error());
  // Both inner directories hold the file but lack EXISTS, so only <root>/assets counts, two levels
  // above a/b.
  EXPECT_EQ(found.value(), fs::path("../../assets/vandrel/road.png"));
}

TEST_F(FindAssetTest, NothingFoundGivesTheErrorOfTheThirdCandidate) {
  put("a/b/assets/EXISTS");  // the first candidate reports FileNotFound, which is not the answer
  AssetPathResult found = find_road();
  ASSERT_FALSE(found);
  const std::string working_directory = (root_.path() / "a/b").string();
  // The first candidate's FileNotFound is not kept; the error returned is the last candidate's
  // AssetsDirectoryNotFound, which names the current and executable directories.
  EXPECT_EQ(found.error(), (AssetPathError{Kind::AssetsDirectoryNotFound,
                                           "Assets directory '../../assets' does not exist. Current directory: '" +
                                               working_directory + "', Executable directory: '" +
                                               executable_directory_text() + "'"}));
  // The debug text is Kind("text"), with the text quoted and its inner double quotes
  // backslash-escaped.
  EXPECT_EQ(platform::debug_string(AssetPathError{Kind::AssetsDirectoryNotFound, "it's \"here\""}),
            "AssetsDirectoryNotFound(\"it's \\\"here\\\"\")");
}

TEST_F(FindAssetTest, AThirdCandidateWithoutTheFileGivesItsFileNotFound) {
  put("assets/EXISTS");
  AssetPathResult found = find_road();
  ASSERT_FALSE(found);
  // The third candidate has its marker but neither path, so its FileNotFound names both paths it
  // tried.
  EXPECT_EQ(found.error(),
            (AssetPathError{Kind::FileNotFound,
                            "Neither '../../assets/vandrel/road.png' nor '../../assets/road.png' exist"}));
  EXPECT_EQ(platform::debug_string(found.error()),
            "FileNotFound(\"Neither '../../assets/vandrel/road.png' nor '../../assets/road.png' exist\")");
}

TEST_F(FindAssetTest, PathsThatAreNotUtf8AreShownWithReplacementCharacters) {
  // 0xFF and 0xFE cannot appear in UTF-8, so messages must show each one as U+FFFD.
  root_.work_in("a/b/odd\xFF");
  AssetPathResult missing = futures::block_on(resolve_asset_path("here\xFE", "vandrel", "road.png"));
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().text, testing::StartsWith("Assets directory 'here\uFFFD' does not exist. Current "
                                                        "directory: '" + root_.path().string() + "/a/b/odd\uFFFD'"));
  // With this directory and its marker now present, the error turns into FileNotFound for both
  // paths under it.
  put("a/b/odd\xFF/there\xFE/EXISTS");
  missing = futures::block_on(resolve_asset_path("there\xFE", "vandrel", "road.png"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "Neither 'there\uFFFD/vandrel/road.png' nor 'there\uFFFD/road.png' exist");
}

}  // namespace
}  // namespace path_finder
