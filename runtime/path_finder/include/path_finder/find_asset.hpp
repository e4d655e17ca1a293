#pragma once
// Finding an asset file. The assets directory is the first of these that holds the marker file
// "EXISTS":
//   1. assets          2. ../assets          3. ../../assets      (relative to the working directory)
//   4. <the executable's directory>/../Resources/assets
// Inside it each component has a folder named after it; a file missing there is taken from the
// assets directory itself, with a warning on standard error.
//
//   auto path = co_await path_finder::find_asset("vandrel", "road.png");  // assets/vandrel/road.png
//
// Every existence test runs on the blocking-call threads, one after the other; nothing is cached.

#include <filesystem>
#include <string>

#include "futures/async.hpp"
#include "path_finder/asset_path_error.hpp"
#include "platform/result.hpp"

namespace path_finder {

inline constexpr const char* kMarkerFile = "EXISTS";

using AssetPathResult = platform::Result<std::filesystem::path, AssetPathError>;

// Tries the four candidates in order; when none has the file, the error is that of ../../assets.
futures::Async<AssetPathResult> find_asset(std::string component, std::string file);

// The lookup within one candidate directory: the namespaced path, else the fallback path (with the
// warning line "WARNING: Using fallback path '...' because namespaced path '...' does not exist").
futures::Async<AssetPathResult> resolve_asset_path(std::filesystem::path assets_directory, std::string component,
                                                   std::string file);

// " reading '<path>'" (invalid UTF-8 shown as U+FFFD): what a loader adds to the error with which it
// stops, so that the stop names the asset file it was reading.
std::string reading_asset(const std::filesystem::path& found);

}  // namespace path_finder
