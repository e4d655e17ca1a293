/*
 * Builds an `Operator` around a mutex-guarded `HoverState` that it shares through a pointer, and
 * registers hover targets into it. `write_stdout_line` adds a newline and stops the program if
 * stdout cannot be written.
 */
#include "missing_key/operator.hpp"

#include <string>

#include "platform/fatal.hpp"
#include "platform/stderr.hpp"

namespace missing_key {

void write_stdout_line(std::string_view line) {
  std::string text(line);
  text += '\n';
  if (!platform::write_to_stdout(text)) platform::fatal("failed printing to stdout");
}

Operator Operator::create(frescoline::PortReporter reporter) {
  return with_pointer(std::move(reporter), shell_pointer());
}

Operator Operator::with_pointer(frescoline::PortReporter reporter, std::unique_ptr<PointerSource> pointer,
                                LineWriter writer) {
  Operator op;
  // Anything holding this pointer sees the same target list and lock.
  op.shared = std::make_shared<HoverState>(std::move(reporter));
  op.mouse = std::move(pointer);
  op.print = std::move(writer);
  return op;
}

void Operator::add_target(std::shared_ptr<HoverTarget> target) {
  auto locked = shared->mutex.lock(kHoverLockPoisoned);
  // A target's position in this list is the index a `TargetHit` records.
  shared->targets.push_back(std::move(target));
}

}  // namespace missing_key
