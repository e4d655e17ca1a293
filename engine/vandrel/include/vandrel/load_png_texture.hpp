#pragma once
// Loading one of the component's texture images from the assets directory (folder "vandrel").

#include <string>

#include "futures/async.hpp"
#include "vandrel/png_image.hpp"

namespace vandrel {

inline constexpr const char* kAssetNamespace = "vandrel";

// Finds the file (path_finder::find_asset), reads it whole through the file service and decodes
// it (decode_png_texture, which writes the decoding's lines to standard output). Every failure is a
// fatal stop: no such asset, a file that cannot be read, a file that is not an 8-bit RGBA PNG.
futures::Async<PngImage> load_png_texture(std::string file);

}  // namespace vandrel
