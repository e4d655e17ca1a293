#pragma once
// Reading an asset file whole, as the loaders do before they decode it. Every failure is a fatal stop
// ("called `Result::unwrap()` on an `Err` value: ..."): a file that cannot be found with the lookup's
// error, one that cannot be opened or read with the I/O error and " reading '<path>'".

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "futures/async.hpp"

namespace path_finder {

struct AssetFile {
  std::filesystem::path path;  // where the lookup found it
  std::vector<uint8_t> bytes;
};

futures::Async<AssetFile> read_asset(std::string component, std::string file);

}  // namespace path_finder
