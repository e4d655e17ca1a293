/*
 * Reads a named asset from the component's namespace and decodes it into a texture image, stopping
 * the program on any refusal.
 */
#include "vandrel/load_png_texture.hpp"

#include <span>
#include <utility>

#include "path_finder/read_asset.hpp"
#include "vandrel/png_decoding.hpp"

namespace vandrel {

futures::Async<PngImage> load_png_texture(std::string file) {
  path_finder::AssetFile read = co_await path_finder::read_asset(kAssetNamespace, std::move(file));
  platform::Result<PngImage, PngRefusal> image = decode_png_texture(std::span<const uint8_t>(read.bytes));
  // stop_on_refusal never returns, so value() below is reached only after a successful decode.
  if (!image) stop_on_refusal(image.error(), read.path);
  co_return std::move(image).value();
}

}  // namespace vandrel
