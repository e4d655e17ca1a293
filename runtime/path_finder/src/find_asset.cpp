/*
 * Finds an asset file by checking candidate assets directories one at a time. resolve_asset_path
 * awaits diskwhisk::exists for the marker file, then the namespaced path, then the fallback path,
 * and builds an AssetPathError when none of them applies. find_asset calls it on the three
 * relative candidates and then on the executable-based one, returning the first success. Paths in
 * messages go through shown, so bytes that are not UTF-8 cannot break the text.
 */
#include "path_finder/find_asset.hpp"

#include <optional>
#include <system_error>
#include <utility>

#include "diskwhisk/file.hpp"
#include "platform/fatal.hpp"
#include "platform/stderr.hpp"
#include "platform/utf8_lossy.hpp"

namespace path_finder {
namespace {

namespace fs = std::filesystem;

std::string shown(const fs::path& path) { return platform::utf8_lossy(path.native()); }

// The executable's path as the system reports it; none when it cannot.
std::optional<fs::path> executable_path() {
  std::error_code error;
  // On a system without /proc/self/exe the call fails and the result is none, which skips the
  // fourth candidate.
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

// The executable's directory; none when the executable's path cannot be had or has no parent.
std::optional<fs::path> executable_directory() {
  std::optional<fs::path> executable = executable_path();
  if (!executable || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path();
}

// A part that cannot be had is left empty, for example "Executable directory: ''" when
// /proc/self/exe cannot be read.
AssetPathError directory_not_found(const fs::path& assets_directory) {
  std::error_code error;
  const fs::path working_directory = fs::current_path(error);
  const std::optional<fs::path> executable_dir = executable_directory();
  return {AssetPathError::Kind::AssetsDirectoryNotFound,
          "Assets directory '" + shown(assets_directory) + "' does not exist. Current directory: '" +
              (error ? std::string() : shown(working_directory)) + "', Executable directory: '" +
              (executable_dir ? shown(*executable_dir) : std::string()) + "'"};
}

}  // namespace

futures::Async<AssetPathResult> resolve_asset_path(fs::path assets_directory, std::string component,
                                                   std::string file) {
  // Without the marker the candidate counts as missing, even when the directory itself exists.
  if (!co_await diskwhisk::exists((assets_directory / kMarkerFile).native())) {
    co_return platform::Err(directory_not_found(assets_directory));
  }
  fs::path namespaced = assets_directory / component / file;
  // For component "vandrel" and file "road.png", this is assets/vandrel/road.png, and the fallback
  // is assets/road.png.
  if (co_await diskwhisk::exists(namespaced.native())) co_return namespaced;
  fs::path fallback = assets_directory / file;
  if (co_await diskwhisk::exists(fallback.native())) {
    // A warning that cannot be written is a fatal stop, not a silent fallback.
    if (!platform::write_to_stderr("WARNING: Using fallback path '" + shown(fallback) + "' because namespaced path '" +
                                   shown(namespaced) + "' does not exist\n")) {
      platform::fatal("failed printing to stderr");
    }
    co_return fallback;
  }
  co_return platform::Err(AssetPathError{AssetPathError::Kind::FileNotFound,
                                         "Neither '" + shown(namespaced) + "' nor '" + shown(fallback) + "' exist"});
}

std::string reading_asset(const fs::path& found) { return " reading '" + shown(found) + "'"; }

futures::Async<AssetPathResult> find_asset(std::string component, std::string file) {
  // The system resolves the relative candidates against the working directory of the moment.
  const fs::path relative_candidates[] = {"assets", fs::path("..") / "assets", fs::path("..") / ".." / "assets"};
  // Reaching the last line means all three relative candidates failed, so it holds a value there.
  std::optional<AssetPathError> last_relative_error;
  for (const fs::path& candidate : relative_candidates) {
    AssetPathResult found = co_await resolve_asset_path(candidate, component, file);
    if (found) co_return found;
    last_relative_error = std::move(found).error();
  }
  if (std::optional<fs::path> executable_dir = executable_directory()) {
    AssetPathResult found = co_await resolve_asset_path(*executable_dir / ".." / "Resources" / "assets", component, file);
    // A failure here is dropped, and the error returned is that of the last relative candidate.
    if (found) co_return found;
  }
  co_return platform::Err(std::move(*last_relative_error));
}

}  // namespace path_finder
