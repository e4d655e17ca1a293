#pragma once
// The GPU middleware's root: the library's instance, in a cell. Copies share one record.

#include <memory>

#include "frescoline/gpu_objects.hpp"
#include "frescoline/middleware_error.hpp"
#include "futures/async.hpp"
#include "platform/debug_format.hpp"
#include "platform/result.hpp"

namespace frescoline {

class EntryPoint {
 public:
  // Creates the instance in a GPU task. Nothing of it fails: the error is never produced.
  static futures::Async<platform::Result<EntryPoint, EntryPointError>> create();

  const InstanceCell& instance() const { return record_->instance; }
  // Always false here: the program runs on the library's native back end, never in a browser.
  bool is_webgpu() const { return record_->is_webgpu; }

  void fmt(platform::DebugFormatter& f) const;

 private:
  struct Record {
    InstanceCell instance;
    bool is_webgpu = false;
    void fmt(platform::DebugFormatter& f) const;
  };
  explicit EntryPoint(std::shared_ptr<const Record> record) : record_(std::move(record)) {}

  std::shared_ptr<const Record> record_;
};

}  // namespace frescoline
