#pragma once
// Where a font file of the program lies: "<assets>/tessaro/<file>", else "<assets>/<file>" (with a
// warning on standard error), where <assets> is the first of "assets", "../assets" and
// "../../assets" (from the working directory) that holds the marker file "EXISTS".

#include <filesystem>
#include <string>

#include "futures/async.hpp"
#include "platform/result.hpp"

namespace tessaro {

// The error's text says what was missing.
futures::Async<platform::Result<std::filesystem::path, std::string>> find_font_asset(std::string file);

}  // namespace tessaro
