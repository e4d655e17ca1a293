/*
 * Implements the diskwhisk file operations. Each public call first logs the blocking notice on the
 * calling task, then wraps its blocking half in a BlockingCall and awaits it, so the system call
 * runs on a blocking-call thread. The lambdas take the path by move or copy the descriptor's
 * shared pointer, so the blocking half owns everything it touches. Errors carry the errno read
 * right after the failing call.
 */
#include "diskwhisk/file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <source_location>

#include "blocking_call.hpp"
#include "descriptor.hpp"
#include "ledgerline/perfwarn_interval.hpp"
#include "platform/debug_format.hpp"
#include "platform/retry_on_interrupt.hpp"

namespace diskwhisk {

namespace {

constexpr char kBlockingNotice[] = "diskwhisk uses blocking on this platform";

// Every operation shows in the log, and in its task's statistics, as a zero-length interval at the
// operation's own position.
void log_blocking_notice(std::source_location where = std::source_location::current()) {
  // Begin and end back to back. The default argument is evaluated at each call site, not here.
  ledgerline::PerfwarnInterval::begin(kBlockingNotice, where).end();
}

bool has_inner_nul(const std::string& path) { return path.find('\0') != std::string::npos; }


// The blocking halves, run on a blocking-call thread.

bool path_status_readable(const std::string& path) {
  // c_str would end at the first NUL and stat a shorter path, so such a path is reported as not
  // there.
  if (has_inner_nul(path)) return false;
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

IoResult<Metadata> descriptor_status(const detail::Descriptor& descriptor) {
  Metadata metadata;
  if (::fstat(descriptor.fd(), &metadata.status) != 0) return platform::Err{IoError::from_errno(errno)};
  return metadata;
}

IoResult<std::vector<uint8_t>> read_once(const detail::Descriptor& descriptor, size_t n) {
  // Example: n of 100 on an 11-byte file at offset 4 allocates 100 bytes; read returns 7 and the
  // buffer is cut to 7. At the end of the file read returns 0 and the result is empty.
  std::vector<uint8_t> buffer(std::min(n, kMaxReadBytes));
  ssize_t count = platform::retry_on_interrupt([&] { return ::read(descriptor.fd(), buffer.data(), buffer.size()); });
  if (count < 0) return platform::Err{IoError::from_errno(errno)};
  buffer.resize(static_cast<size_t>(count));
  // Asks to release the unused part of a large request after a short read.
  buffer.shrink_to_fit();
  return buffer;
}

// The call is made in a statement of its own: g++ 12 destroys temporaries with captures twice when
// they are built inside a co_await expression.

futures::Async<IoResult<Metadata>> metadata_of(std::shared_ptr<const detail::Descriptor> descriptor) {
  log_blocking_notice();
  // The lambda copies the shared pointer, so the descriptor stays open until the blocking call
  // ends, even if the File is destroyed.
  detail::BlockingCall<IoResult<Metadata>> call([descriptor] { return descriptor_status(*descriptor); });
  co_return co_await std::move(call);
}

futures::Async<IoResult<std::vector<uint8_t>>> read_from(std::shared_ptr<const detail::Descriptor> descriptor,
                                                         size_t n) {
  log_blocking_notice();
  detail::BlockingCall<IoResult<std::vector<uint8_t>>> call([descriptor, n] { return read_once(*descriptor, n); });
  co_return co_await std::move(call);
}

}  // namespace

futures::Async<bool> exists(std::string path) {
  log_blocking_notice();
  detail::BlockingCall<bool> call([path = std::move(path)] { return path_status_readable(path); });
  co_return co_await std::move(call);
}

futures::Async<IoResult<File>> File::open(std::string path) {
  log_blocking_notice();
  // The NUL check runs before anything is queued, so InvalidInput never reaches a blocking thread;
  // the notice is still logged first.
  if (has_inner_nul(path)) co_return platform::Err{IoError::invalid_input("path contains a NUL byte")};
  detail::BlockingCall<IoResult<File>> call([path = std::move(path)] { return open_read_only(path); });
  co_return co_await std::move(call);
}

IoResult<File> File::open_read_only(const std::string& path) {
  // The mode argument matters only with O_CREAT, which is not given, so nothing is created.
  // O_CLOEXEC keeps the descriptor out of child processes.
  int fd = platform::retry_on_interrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC, 0666); });
  if (fd < 0) return platform::Err{IoError::from_errno(errno)};
  // The shared Descriptor closes fd when its last holder, a File or an operation in flight, lets
  // go.
  return File(std::make_shared<const detail::Descriptor>(fd));
}

futures::Async<IoResult<Metadata>> File::metadata() const { return metadata_of(descriptor_); }

futures::Async<IoResult<std::vector<uint8_t>>> File::read(size_t n) const { return read_from(descriptor_, n); }

void Metadata::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Metadata")
      .field("len", len())
      .field("mode", static_cast<uint32_t>(status.st_mode))
      .finish_non_exhaustive();
}

}  // namespace diskwhisk
