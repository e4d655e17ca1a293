#pragma once
// Text from bytes that should be UTF-8: for paths and payloads shown to people.

#include <string>
#include <string_view>

namespace platform {

// `bytes` as UTF-8 text, each maximal invalid sequence replaced by one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace platform
