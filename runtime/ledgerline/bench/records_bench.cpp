// Records per second on standard error pointed at /dev/null. The baseline writes the same bytes
// with one raw writev per record (and, for comparison, with one write per part); the logger runs are the standard-error logger alone (lock,
// iovec set-up, writev) and a whole WARN call (context lookup, prefix, stamp, dispatch through the
// global list).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ledgerline/log.hpp"
#include "ledgerline/std_error_logger.hpp"

namespace {

// Points standard error at /dev/null for one benchmark.
class StderrToDevNull {
 public:
  StderrToDevNull() : saved_(::dup(STDERR_FILENO)) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~StderrToDevNull() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

ledgerline::LogRecord typical_record() {
  ledgerline::LogRecord record = ledgerline::warn_record_prefix(std::source_location::current());
  ledgerline::push_record_part(record, "Surface lost after ");
  ledgerline::push_record_part(record, "12.5ms");
  ledgerline::push_record_part(record, " in frame ");
  ledgerline::push_record_part(record, "4096");
  return record;
}

void BM_RawWritev(benchmark::State& state) {
  StderrToDevNull redirect;
  ledgerline::LogRecord record = typical_record();
  static char newline[] = "\n";
  std::vector<iovec> pieces;
  for (auto& part : record.parts) pieces.push_back({part.data(), part.size()});
  pieces.push_back({newline, 1});
  for (auto _ : state) {
    benchmark::DoNotOptimize(::writev(STDERR_FILENO, pieces.data(), static_cast<int>(pieces.size())));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawWritev);

// What one write per part (and one for the newline) would cost instead of the one writev.
void BM_WritePerPart(benchmark::State& state) {
  StderrToDevNull redirect;
  ledgerline::LogRecord record = typical_record();
  for (auto _ : state) {
    for (const auto& part : record.parts) benchmark::DoNotOptimize(::write(STDERR_FILENO, part.data(), part.size()));
    benchmark::DoNotOptimize(::write(STDERR_FILENO, "\n", 1));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WritePerPart);

void BM_StdErrorLoggerRecord(benchmark::State& state) {
  StderrToDevNull redirect;
  ledgerline::LogRecord record = typical_record();
  ledgerline::StdErrorLogger logger;
  for (auto _ : state) logger.log_record(ledgerline::clone_log_record(record));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdErrorLoggerRecord);

void BM_WarnCall(benchmark::State& state) {
  StderrToDevNull redirect;
  int frame = 4096;
  for (auto _ : state) ledgerline::warn("Surface lost after ", std::chrono::microseconds(12500), " in frame ", frame);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WarnCall);

}  // namespace

BENCHMARK_MAIN();
