/*
 * Debug-formats an asset path error as a one-field tuple named after its kind, holding its text.
 */
#include "path_finder/asset_path_error.hpp"

namespace path_finder {

void AssetPathError::fmt(platform::DebugFormatter& f) const {
  const char* name = kind == Kind::AssetsDirectoryNotFound ? "AssetsDirectoryNotFound" : "FileNotFound";
  platform::DebugTuple(f, name).field(text).finish();
}

}  // namespace path_finder
