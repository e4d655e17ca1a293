/*
 * Finds a font file among the asset directories, trying "assets", "../assets" and "../../assets"
 * relative to the working directory in turn. Only the first of them that holds a marker file
 * EXISTS is searched: first the font folder inside it, then its top level, which is used with a
 * warning on standard error.
 */
#include "tessaro/font_asset.hpp"

#include "diskwhisk/file.hpp"
#include "platform/stderr.hpp"
#include "tessaro/font_roles.hpp"

namespace tessaro {

futures::Async<platform::Result<std::filesystem::path, std::string>> find_font_asset(std::string file) {
  using Found = platform::Result<std::filesystem::path, std::string>;
  for (const char* candidate : {"assets", "../assets", "../../assets"}) {
    std::filesystem::path assets = candidate;
    if (!co_await diskwhisk::exists((assets / "EXISTS").string())) continue;
    std::filesystem::path namespaced = assets / std::string(kFontAssetFolder) / file;
    if (co_await diskwhisk::exists(namespaced.string())) co_return Found(namespaced);
    std::filesystem::path fallback = assets / file;
    if (co_await diskwhisk::exists(fallback.string())) {
      platform::write_to_stderr("WARNING: Using fallback path '" + fallback.string() + "' because namespaced path '" +
                                namespaced.string() + "' does not exist\n");
      co_return Found(fallback);
    }
    // The first marked directory decides: a font missing there is an error even when a later
    // candidate might hold it.
    co_return Found(platform::Err{"FileNotFound(\"Neither '" + namespaced.string() + "' nor '" + fallback.string() +
                                  "' exists\")"});
  }
  co_return Found(platform::Err{std::string("AssetsDirectoryNotFound(\"No assets directory with a marker file EXISTS\")")});
}

}  // namespace tessaro
