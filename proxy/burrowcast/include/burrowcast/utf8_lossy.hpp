#pragma once

#include <string>
#include <string_view>

namespace burrowcast {

// `bytes` as UTF-8 text, each maximal invalid sequence replaced by one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace burrowcast
