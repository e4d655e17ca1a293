#pragma once

#include <cstddef>
#include <optional>

namespace platform {

// The number of processors the operating system is configured with; none when it cannot tell.
std::optional<size_t> configured_processor_count();

}  // namespace platform
