#include "tessaro/load_fonts.hpp"

#include <array>
#include <filesystem>

#include "futures/async.hpp"
#include "ledgerline/perfwarn_interval.hpp"
#include "path_finder/read_asset.hpp"
#include "platform/fatal.hpp"
#include "platform/utf8_lossy.hpp"
#include "tessaro/font_roles.hpp"
#include "tessaro/locale.hpp"
#include "tessaro/text_state.hpp"

namespace headline {

DrawContext SharedFontSystem::into_context(std::shared_ptr<SharedFontSystem> handle) {
  if (!handle || handle.use_count() != 1) platform::fatal_missing_value();
  return std::move(handle->lock().context());
}

}  // namespace headline

namespace tessaro {

namespace {

// A program face that FreeType or HarfBuzz cannot read would leave its role drawn in some other face,
// or in none: the program stops instead, naming the file.
void require_usable_program_faces(const FontSystem& fonts, const std::array<std::filesystem::path, 3>& paths) {
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!fonts.face(static_cast<uint16_t>(i)).usable()) {
      platform::fatal("the font file '" + platform::utf8_lossy(paths[i].native()) +
                      "' is not a font that can be read (damaged or not OpenType)");
    }
  }
}

futures::Async<futures::Unit> load(std::shared_ptr<headline::SharedFontSystem> handle) {
  std::array<FontSource, 3> sources;
  std::array<std::filesystem::path, 3> paths;
  {
    // Dropping the step while it waits ends the interval too.
    auto interval = ledgerline::PerfwarnInterval::begin("Loading fonts serially");
    for (size_t i = 0; i < kFontRoles.size(); ++i) {
      path_finder::AssetFile file =
          co_await path_finder::read_asset(std::string(kFontAssetFolder), std::string(kFontRoles[i].file_name));
      paths[i] = std::move(file.path);
      sources[i] = std::make_shared<const std::vector<uint8_t>>(std::move(file.bytes));
    }
    std::move(interval).end();
  }
  std::unique_ptr<FontSystem> fonts = FontSystem::create(std::move(sources), preferred_locale());
  require_usable_program_faces(*fonts, paths);
  auto state = std::make_shared<headline::TextState>(std::move(fonts));
  handle->lock().context().text_state = std::move(state);
  co_return futures::Unit{};
}

// The step as the preparation list holds it: polling it after it ended is a fatal stop with the
// message every ended preparation step gives.
class LoadFontsStep final : public futures::Future<futures::Unit> {
 public:
  LoadFontsStep(std::shared_ptr<headline::SharedFontSystem> handle, bool needs_load)
      : handle_(std::move(handle)), needs_load_(needs_load) {}

  futures::Poll<futures::Unit> poll(const futures::Waker& waker) override {
    if (done_) platform::fatal("`async fn` resumed after completion");
    if (needs_load_ && !loading_) loading_.emplace(load(handle_));
    if (loading_ && loading_->poll(waker).is_pending()) return futures::pending;
    done_ = true;
    loading_.reset();
    handle_.reset();
    return futures::Unit{};
  }

 private:
  std::shared_ptr<headline::SharedFontSystem> handle_;
  bool needs_load_;
  std::optional<futures::Async<futures::Unit>> loading_;
  bool done_ = false;
};

}  // namespace

headline::PrepareStep load_fonts(std::shared_ptr<headline::SharedFontSystem> handle, bool needs_load) {
  return std::make_unique<LoadFontsStep>(std::move(handle), needs_load);
}

bool text_state_absent(headline::SharedFontSystem& shared) { return shared.lock().context().text_state == nullptr; }

}  // namespace tessaro
