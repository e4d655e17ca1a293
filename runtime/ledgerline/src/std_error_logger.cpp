#include "ledgerline/std_error_logger.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace ledgerline {
namespace {

// Holds stdio's lock on stderr: the lock every other user of the stream in the process takes too
// (it is reentrant). stderr is unbuffered, so writing to its descriptor directly loses no order.
class StandardErrorLock {
 public:
  StandardErrorLock() { ::flockfile(stderr); }
  ~StandardErrorLock() { ::funlockfile(stderr); }
  StandardErrorLock(const StandardErrorLock&) = delete;
  StandardErrorLock& operator=(const StandardErrorLock&) = delete;
};

// Writes all of `pieces`, in as few calls as the kernel allows.
void write_all(int fd, iovec* pieces, size_t count) {
  while (count > 0) {
    int batch = static_cast<int>(count < IOV_MAX ? count : IOV_MAX);
    ssize_t written = ::writev(fd, pieces, batch);
    if (written < 0) {
      if (errno == EINTR) continue;
      platform::fatal(std::string("Can't log to stderr: ") + std::strerror(errno));
    }
    auto left = static_cast<size_t>(written);
    while (count > 0 && left >= pieces->iov_len) {
      left -= pieces->iov_len;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
      pieces->iov_len -= left;
    }
  }
}

}  // namespace

void StdErrorLogger::fmt(platform::DebugFormatter& f) const { f.write("StdErrorLogger"); }

void StdErrorLogger::log_record(LogRecord record) {
  static char newline[] = "\n";
  constexpr size_t kInlinePieces = 32;
  const size_t count = record.parts.size() + 1;
  iovec inline_pieces[kInlinePieces];
  std::vector<iovec> heap_pieces;
  iovec* pieces = inline_pieces;
  if (count > kInlinePieces) {
    heap_pieces.resize(count);
    pieces = heap_pieces.data();
  }
  for (size_t i = 0; i < record.parts.size(); ++i) {
    pieces[i] = iovec{record.parts[i].data(), record.parts[i].size()};
  }
  pieces[count - 1] = iovec{newline, 1};
  StandardErrorLock lock;
  write_all(STDERR_FILENO, pieces, count);
}

}  // namespace ledgerline
