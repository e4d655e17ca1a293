#pragma once
// Turns one incoming payload into the payload of its answer, printing what it received and sends.

#include <optional>
#include <string>
#include <string_view>

#include "burrowcast/tool_registry.hpp"

namespace burrowcast {

// A request is answered by the dispatcher. Text that is not JSON is answered with -32700 and id
// null; JSON that is not a request with -32600 when it carries an id, and not at all otherwise.
std::optional<std::string> answer_frame(const ToolRegistry& registry, std::string_view payload);

}  // namespace burrowcast
