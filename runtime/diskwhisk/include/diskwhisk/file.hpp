#pragma once
// File operations for tasks. Each call runs the ordinary, possibly blocking system call on the
// blocking-call threads and suspends the task until it is done; each first logs the notice
// "diskwhisk uses blocking on this platform" as a PERFWARN interval, so every use shows in the log
// and in the task context's statistics.
//
//   if (co_await diskwhisk::exists(path)) {
//     auto file = co_await diskwhisk::File::open(path);           // IoResult<File>
//     auto metadata = co_await file.value().metadata();            // IoResult<Metadata>
//     auto bytes = co_await file.value().read(metadata.value().len());  // one read call
//   }
//
// Dropping an operation's future abandons it: a call that has not started does not run; a running
// one finishes and its result is dropped.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskwhisk/io_error.hpp"
#include "futures/async.hpp"

namespace platform {
class DebugFormatter;
}

namespace diskwhisk {

// The most one read call asks for.
inline constexpr size_t kMaxReadBytes = 0x7FFF'FFFE;

// True when the path's status can be read; false for every failure, a path with a NUL byte too.
futures::Async<bool> exists(std::string path);

// The status of an open file.
struct Metadata {
  struct stat status {};
  uint64_t len() const { return static_cast<uint64_t>(status.st_size); }
  void fmt(platform::DebugFormatter& f) const;
};

namespace detail {
class Descriptor;
}

// An open file, read-only. Operations in flight share the descriptor, which is closed when the
// file and every such operation are gone.
class File {
 public:
  // Opens for reading only, creating nothing. A path with a NUL byte fails with InvalidInput before
  // any system call.
  static futures::Async<IoResult<File>> open(std::string path);

  // The file's status.
  futures::Async<IoResult<Metadata>> metadata() const;
  // One read call of at most n bytes (at most kMaxReadBytes) at the file's position. Fewer bytes
  // than asked are not an error; at the end of the file the buffer is empty.
  futures::Async<IoResult<std::vector<uint8_t>>> read(size_t n) const;

 private:
  // The blocking half of open, run on a blocking-call thread.
  static IoResult<File> open_read_only(const std::string& path);
  explicit File(std::shared_ptr<const detail::Descriptor> descriptor) : descriptor_(std::move(descriptor)) {}
  std::shared_ptr<const detail::Descriptor> descriptor_;
};

}  // namespace diskwhisk
