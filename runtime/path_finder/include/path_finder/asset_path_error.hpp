#pragma once
// Why an asset could not be found. The texts are for people (they end up in fatal messages); paths
// and directories in them are shown as UTF-8, invalid bytes replaced.

#include <string>

#include "platform/debug_format.hpp"

namespace path_finder {

struct AssetPathError {
  enum class Kind {
    AssetsDirectoryNotFound,  // the candidate directory holds no marker file
    FileNotFound,             // neither the namespaced nor the fallback path exists
  };

  Kind kind;
  std::string text;

  // `AssetsDirectoryNotFound("Assets directory 'assets' does not exist. ...")`
  void fmt(platform::DebugFormatter& f) const;
  friend bool operator==(const AssetPathError&, const AssetPathError&) = default;
};

}  // namespace path_finder
