#include "vandrel/load_png_texture.hpp"

#include <span>
#include <utility>

#include "diskwhisk/file.hpp"
#include "path_finder/find_asset.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "vandrel/png_decoding.hpp"

namespace vandrel {
namespace {

[[noreturn]] void stop_on_read_error(const diskwhisk::IoError& error, const std::filesystem::path& file) {
  platform::fatal_error_value(platform::debug_string(error) + path_finder::reading_asset(file));
}

}  // namespace

futures::Async<PngImage> load_png_texture(std::string file) {
  path_finder::AssetPathResult path = co_await path_finder::find_asset(kAssetNamespace, std::move(file));
  if (!path) platform::fatal_error_value(platform::debug_string(path.error()));

  const std::filesystem::path& found = path.value();
  diskwhisk::IoResult<diskwhisk::File> opened = co_await diskwhisk::File::open(found.native());
  if (!opened) stop_on_read_error(opened.error(), found);
  diskwhisk::IoResult<diskwhisk::Metadata> metadata = co_await opened.value().metadata();
  if (!metadata) stop_on_read_error(metadata.error(), found);
  diskwhisk::IoResult<std::vector<uint8_t>> bytes = co_await opened.value().read(metadata.value().len());
  if (!bytes) stop_on_read_error(bytes.error(), found);

  platform::Result<PngImage, PngRefusal> image = decode_png_texture(std::span<const uint8_t>(bytes.value()));
  if (!image) stop_on_refusal(image.error(), found);
  co_return std::move(image).value();
}

}  // namespace vandrel
