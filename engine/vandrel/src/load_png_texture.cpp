#include "vandrel/load_png_texture.hpp"

#include <span>
#include <utility>

#include "diskwhisk/file.hpp"
#include "path_finder/find_asset.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "vandrel/png_decoding.hpp"

namespace vandrel {

futures::Async<PngImage> load_png_texture(std::string file) {
  path_finder::AssetPathResult path = co_await path_finder::find_asset(kAssetNamespace, std::move(file));
  if (!path) platform::fatal_error_value(platform::debug_string(path.error()));

  diskwhisk::IoResult<diskwhisk::File> opened = co_await diskwhisk::File::open(path.value().native());
  if (!opened) platform::fatal_error_value(platform::debug_string(opened.error()));
  diskwhisk::IoResult<diskwhisk::Metadata> metadata = co_await opened.value().metadata();
  if (!metadata) platform::fatal_error_value(platform::debug_string(metadata.error()));
  diskwhisk::IoResult<std::vector<uint8_t>> bytes = co_await opened.value().read(metadata.value().len());
  if (!bytes) platform::fatal_error_value(platform::debug_string(bytes.error()));

  platform::Result<PngImage, PngRefusal> image = decode_png_texture(std::span<const uint8_t>(bytes.value()));
  if (!image) stop_on_refusal(image.error());
  co_return std::move(image).value();
}

}  // namespace vandrel
