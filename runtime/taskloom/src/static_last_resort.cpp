#include "taskloom/static_last_resort.hpp"

#include "platform/fatal.hpp"
#include "platform/stderr.hpp"

namespace taskloom::detail {

void write_static_last_resort_warning() {
  // One blank after "in use." (the thread executor's warning has two).
  if (!platform::write_to_stderr(
          "taskloom::StaticLastResortExecutor is in use. This is not intended for production code; investigate "
          "ways to use a production-quality executor.\n")) {
    platform::fatal("failed printing to stderr");
  }
}

}  // namespace taskloom::detail
