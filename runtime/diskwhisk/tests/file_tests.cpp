/*
 * Tests the diskwhisk file operations in a fresh temporary directory per test, driving each future
 * to completion with block_on. It then tests BlockingCall directly: a call dropped while queued
 * never runs, and polling after completion is fatal. Paths with an embedded NUL check that refusal
 * happens before any system call. A recording logger checks that each operation logs its notice as
 * a begin line and an end line.
 */
#include "diskwhisk/file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "blocking_call.hpp"
#include "futures/block_on.hpp"
#include "platform/blocking_pool.hpp"
#include "recording_logger.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using diskwhisk::File;
using diskwhisk::IoError;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr const char* kContent = "hello world";

// A directory of its own with one file of known content.
class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer becomes the created directory's
    // name; a null return fails setup.
    std::string pattern = (std::filesystem::temp_directory_path() / "diskwhisk-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    // The temporary stream is flushed and closed at the end of the statement, so the file holds
    // its 11 bytes before any test body runs.
    std::ofstream(file_path()) << kContent;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string file_path() const { return (directory_ / "greeting.txt").string(); }
  std::string missing_path() const { return (directory_ / "missing.txt").string(); }

  File open_file() {
    auto opened = futures::block_on(File::open(file_path()));
    if (!opened) ADD_FAILURE() << platform::debug_string(opened.error());
    return std::move(opened).value();
  }

  std::filesystem::path directory_;
};

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The length 13 keeps the embedded NUL; built from the literal alone, the string would stop before
// it.
const std::string kNulPath = std::string("greeting\0.txt", 13);

TEST_F(FileTest, ExistsAnswersWhetherThePathsStatusCanBeRead) {
  EXPECT_TRUE(futures::block_on(diskwhisk::exists(file_path())));
  // A directory's status can be read too, so it counts as existing.
  EXPECT_TRUE(futures::block_on(diskwhisk::exists(directory_.string())));
  EXPECT_FALSE(futures::block_on(diskwhisk::exists(missing_path())));
  EXPECT_FALSE(futures::block_on(diskwhisk::exists(directory_.string() + "/" + kNulPath)));
}

TEST_F(FileTest, OpenReportsTheSystemsErrorOrRefusesANulByte) {
  auto missing = futures::block_on(File::open(missing_path()));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, IoError::Kind::Os);
  EXPECT_EQ(missing.error().code, ENOENT);

  auto nul = futures::block_on(File::open(directory_.string() + "/" + kNulPath));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().kind, IoError::Kind::InvalidInput);
}

TEST_F(FileTest, MetadataThenReadsUpToTheEndAndThenNothing) {
  File file = open_file();
  auto metadata = futures::block_on(file.metadata());
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata.value().len(), 11u);

  // Reads share the descriptor's file position, so each read continues where the last one stopped.
  EXPECT_EQ(text_of(futures::block_on(file.read(4)).value()), "hell");
  // More than is left: one read call, the rest of the file and no more.
  EXPECT_EQ(text_of(futures::block_on(file.read(100)).value()), "o world");
  EXPECT_TRUE(futures::block_on(file.read(100)).value().empty());
  // A request for zero bytes returns an empty buffer and no error.
  EXPECT_TRUE(futures::block_on(file.read(0)).value().empty());
}

TEST_F(FileTest, ReadReportsTheSystemsError) {
  // A directory opens read-only, but reading it fails.
  auto opened = futures::block_on(File::open(directory_.string()));
  ASSERT_TRUE(opened);
  auto read = futures::block_on(opened.value().read(10));
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, EISDIR);
}

TEST_F(FileTest, EveryOperationLogsTheBlockingNoticeFirstEvenWhenItFails) {
  auto& logger = ledgerline_test::RecordingLogger::global();
  File file = open_file();
  // Opening the file is logged too; clearing the log afterwards leaves only the four operations
  // below.
  logger.clear();
  (void)futures::block_on(diskwhisk::exists(missing_path()));
  (void)futures::block_on(File::open(kNulPath));
  (void)futures::block_on(file.metadata());
  (void)futures::block_on(file.read(1));
  auto lines = logger.lines();
  // Four operations with two lines each, the begin and end of each zero-length interval. The open
  // with a NUL path still logs, because its notice comes before the check.
  ASSERT_EQ(lines.size(), 8u);
  for (size_t i = 0; i < lines.size(); i += 2) {
    EXPECT_THAT(lines[i], testing::MatchesRegex(" [0-9]+ PERFWARN: BEGIN runtime/diskwhisk/src/file.cpp:[0-9]+:[0-9]+ \\[.*\\] "
                                                "diskwhisk uses blocking on this platform"));
    EXPECT_THAT(lines[i + 1], testing::MatchesRegex(" [0-9]+ PERWARN: END \\[.*\\] diskwhisk uses blocking on this "
                                                    "platform \\[interval took .*\\] "));
  }
}

TEST_F(FileTest, TheFileStaysOpenForAReadInFlight) {
  // The lambda returns the read future by value and destroys its File on return.
  futures::Async<diskwhisk::IoResult<std::vector<uint8_t>>> reading = [this] {
    File file = open_file();
    return file.read(100);
  }();  // the caller's File is gone; the read holds the descriptor
  EXPECT_EQ(text_of(futures::block_on(reading).value()), kContent);
}

TEST(BlockingCall, ACallWhoseFutureIsDroppedBeforeItStartsDoesNotRun) {
  // Hold every blocking thread, so the call stays queued.
  auto hold = std::make_shared<std::atomic<bool>>(true);
  auto holding = std::make_shared<std::atomic<int>>(0);
  // Each blocking thread takes one of these jobs and spins until hold is cleared. holding counts
  // the jobs that have started, so the wait below ends only once every thread is busy.
  for (int i = 0; i < platform::kBlockingThreads; ++i) {
    platform::run_blocking([hold, holding] {
      ++*holding;
      while (hold->load()) std::this_thread::yield();
    });
  }
  while (holding->load() < platform::kBlockingThreads) std::this_thread::yield();

  auto ran = std::make_shared<std::atomic<bool>>(false);
  { diskwhisk::detail::BlockingCall<int> abandoned([ran] { ran->store(true); return 1; }); }
  hold->store(false);
  // Once every thread runs a job queued after it, the abandoned call has been taken and skipped.
  auto gathered = std::make_shared<std::atomic<int>>(0);
  std::vector<diskwhisk::detail::BlockingCall<int>> barrier;
  for (int i = 0; i < platform::kBlockingThreads; ++i) {
    // The spin keeps each thread on one barrier job until all have started, so no thread can
    // finish early and take a second one.
    barrier.emplace_back([gathered] {
      ++*gathered;
      while (gathered->load() < platform::kBlockingThreads) std::this_thread::yield();
      return 0;
    });
  }
  // Waits for every barrier call; their results are not needed.
  for (auto& call : barrier) futures::block_on(call);
  // The abandoned call's lambda would have set ran.
  EXPECT_FALSE(ran->load());
}

TEST(BlockingCallDeathTest, PollingAFinishedOperationAgainIsFatal) {
  // The future is polled until it is ready and then once more. EXPECT_DEATH runs this in a child
  // process and matches the message it dies with.
  EXPECT_DEATH(
      {
        auto exists = diskwhisk::exists("/");
        futures::ThreadParker parker;
        while (exists.poll(parker.waker()).is_pending()) parker.park();
        (void)exists.poll(parker.waker());
      },
      "Async polled after completion");
}

}  // namespace
