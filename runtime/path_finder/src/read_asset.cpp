/*
 * Loads an asset's bytes in three awaited steps. First find_asset picks the path, then the file is
 * opened and its metadata fetched, then as many bytes as the metadata's length are read. A failure
 * at any step stops the program with a fatal error, and on success the result holds the found path
 * with the bytes.
 */
#include "path_finder/read_asset.hpp"

#include <utility>

#include "diskwhisk/file.hpp"
#include "path_finder/find_asset.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace path_finder {
namespace {

// The fatal text is the error's debug text followed by what reading_asset gives for the file.
[[noreturn]] void stop_on_read_error(const diskwhisk::IoError& error, const std::filesystem::path& file) {
  platform::fatal_error_value(platform::debug_string(error) + reading_asset(file));
}

}  // namespace

futures::Async<AssetFile> read_asset(std::string component, std::string file) {
  AssetPathResult path = co_await find_asset(std::move(component), std::move(file));
  if (!path) platform::fatal_error_value(platform::debug_string(path.error()));
  std::filesystem::path found = std::move(path).value();

  diskwhisk::IoResult<diskwhisk::File> opened = co_await diskwhisk::File::open(found.native());
  if (!opened) stop_on_read_error(opened.error(), found);
  diskwhisk::IoResult<diskwhisk::Metadata> metadata = co_await opened.value().metadata();
  if (!metadata) stop_on_read_error(metadata.error(), found);
  // One read asks for the length reported by the metadata, through the handle that is still open
  // in `opened`.
  diskwhisk::IoResult<std::vector<uint8_t>> bytes = co_await opened.value().read(metadata.value().len());
  if (!bytes) stop_on_read_error(bytes.error(), found);
  co_return AssetFile{std::move(found), std::move(bytes).value()};
}

}  // namespace path_finder
