// The font-loading step of text views: one load per text view, the state the last one stores, a
// step with nothing to do, the asset lookup's fallback, and the fatal failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "futures/block_on.hpp"
#include "futures/waker.hpp"
#include "headline/binding.hpp"
#include "headline/prepare_list.hpp"
#include "tessaro/load_fonts.hpp"
#include "tessaro/shared_font_system.hpp"
#include "tessaro/text.hpp"
#include "tessaro/text_state.hpp"
#include "testkit/temporary_directory.hpp"
#include "text_fixture.hpp"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// Runs the test from another directory and comes back.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& directory) : saved_(fs::current_path()) { fs::current_path(directory); }
  ~WorkingDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// An assets directory of our own holding the given program fonts at the given places (relative to
// the assets directory).
class ScratchAssets {
 public:
  explicit ScratchAssets(const std::vector<std::pair<std::string_view, std::string>>& fonts)
      : scratch_("tessaro_assets") {
    scratch_.write_file(fs::path("assets") / "EXISTS", "\n");
    fs::create_directories(root() / "assets" / "tessaro");
    for (const auto& [file, place] : fonts) {
      fs::copy_file(testing::kSourceRoot / "assets" / "tessaro" / file, root() / "assets" / place / file);
    }
  }
  const fs::path& root() const { return scratch_.path(); }

 private:
  testkit::TemporaryDirectory scratch_;
};

std::shared_ptr<headline::SharedFontSystem> empty_shared() {
  return std::make_shared<headline::SharedFontSystem>(headline::DrawContext{});
}

Text text_view() { return Text{headline::Binding<std::string>("a")}; }

void run_steps(headline::PrepareList& list) {
  for (auto& step : list.steps()) {
    futures::block_on(*step);
    step.reset();
  }
}

TEST(LoadFonts, EveryTextViewLoadsTheFontsAndTheLastStoredStateStays) {
  WorkingDirectory in_repository(testing::kSourceRoot);
  auto shared = empty_shared();
  auto list = std::make_unique<headline::PrepareList>(shared);
  Text first = text_view();
  Text second = text_view();
  Text third = text_view();
  for (Text* view : {&first, &second, &third}) view->prepare(*list);
  ASSERT_EQ(list->size(), 3u);

  ::testing::internal::CaptureStderr();
  std::vector<headline::TextState*> stored;
  for (auto& step : list->steps()) {
    futures::block_on(*step);
    stored.push_back(shared->lock().context().text_state.get());
  }
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Loading fonts serially"), std::string::npos) << log;
  // Each step built a font system of its own; the third one is kept.
  ASSERT_NE(stored[0], nullptr);
  EXPECT_NE(stored[0], stored[1]);
  EXPECT_NE(stored[1], stored[2]);
  list.reset();

  headline::DrawContext context = headline::SharedFontSystem::into_context(std::move(shared));
  ASSERT_EQ(context.text_state.get(), stored[2]);
  const FontSystem& fonts = context.text_state->fonts();
  ASSERT_GE(fonts.face_count(), 3u);
  for (uint16_t face = 0; face < 3; ++face) EXPECT_TRUE(fonts.face(face).usable()) << face;
  EXPECT_EQ(text_view().size(context).min_height, 37);
}

TEST(LoadFonts, AStepAppendedWhileTheStateIsPresentEndsAtOnce) {
  // No assets directory here: a step that looked for the fonts would stop the program.
  ScratchAssets nothing({});
  WorkingDirectory elsewhere(nothing.root() / "assets" / "tessaro");
  auto shared = empty_shared();
  auto loaded = testing::shared_text_state();
  shared->lock().context().text_state = loaded;
  headline::PrepareList list(shared);
  text_view().prepare(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list.steps()[0]->poll(futures::Waker{}).is_ready());
  EXPECT_EQ(shared->lock().context().text_state, loaded);
  EXPECT_EQ(shared.use_count(), 2);  // the list's handle and ours: the step let go of its own
}

TEST(LoadFonts, AFontFoundOnlyInTheAssetsDirectoryItselfIsLoadedWithAWarning) {
  ScratchAssets assets({{"IBMPlexMono-Text.otf", ""}, {"PostGrotesk-Bold.otf", "tessaro"}, {"PostGrotesk-Book.otf", "tessaro"}});
  WorkingDirectory in_scratch(assets.root());
  auto shared = empty_shared();
  headline::PrepareList list(shared);
  text_view().prepare(list);
  ::testing::internal::CaptureStderr();
  run_steps(list);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("WARNING: Using fallback path 'assets/IBMPlexMono-Text.otf' because namespaced path "
                     "'assets/tessaro/IBMPlexMono-Text.otf' does not exist"),
            std::string::npos)
      << log;
  EXPECT_NE(shared->lock().context().text_state, nullptr);
}

TEST(LoadFontsDeathTest, AMissingFontFileIsFatalThoughTheOthersWereRead) {
  ScratchAssets assets({{"IBMPlexMono-Text.otf", "tessaro"}, {"PostGrotesk-Book.otf", "tessaro"}});
  // Two levels down, the assets directory is the lookup's last candidate, whose error it reports.
  fs::create_directories(assets.root() / "a" / "b");
  EXPECT_DEATH(
      {
        WorkingDirectory in_scratch(assets.root() / "a" / "b");
        auto shared = empty_shared();
        headline::PrepareList list(shared);
        text_view().prepare(list);
        run_steps(list);
      },
      "called `Result::unwrap\\(\\)` on an `Err` value: FileNotFound\\(\"Neither "
      "'../../assets/tessaro/PostGrotesk-Bold.otf' nor '../../assets/PostGrotesk-Bold.otf' exist\"\\)");
}

// A font file that is there but cannot be used would leave its role drawn in another face, or none.
TEST(LoadFontsDeathTest, AFontFileThatCannotBeReadOrUsedIsFatalNamingIt) {
  std::ifstream original(testing::kSourceRoot / "assets" / "tessaro" / "PostGrotesk-Book.otf", std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(original), std::istreambuf_iterator<char>()};
  ASSERT_GT(font.size(), 1000u);
  const std::string no_font = "the font file 'assets/tessaro/PostGrotesk-Book.otf' is not a font that can be read";
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: a folder in the file's place
    std::string message;
  };
  const Case cases[] = {
      {"empty", "", no_font},
      {"a PNG under the font's name", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\0'), no_font},
      {"the table directory alone", font.substr(0, 200), no_font},
      {"the first half", font.substr(0, font.size() / 2), no_font},
      {"a folder", std::nullopt,
       "called `Result::unwrap\\(\\)` on an `Err` value: .*Is a directory.* reading "
       "'assets/tessaro/PostGrotesk-Book.otf'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchAssets assets({{"IBMPlexMono-Text.otf", "tessaro"}, {"PostGrotesk-Bold.otf", "tessaro"}});
    const fs::path book = assets.root() / "assets" / "tessaro" / "PostGrotesk-Book.otf";
    if (c.bytes) {
      std::ofstream(book, std::ios::binary) << *c.bytes;
    } else {
      fs::create_directory(book);
    }
    EXPECT_DEATH(
        {
          WorkingDirectory in_scratch(assets.root());
          auto shared = empty_shared();
          headline::PrepareList list(shared);
          text_view().prepare(list);
          run_steps(list);
        },
        c.message);
  }
}

TEST(LoadFontsDeathTest, AnEndedStepPolledAgainAndAStateStillSharedAreFatal) {
  auto shared = empty_shared();
  shared->lock().context().text_state = testing::shared_text_state();
  headline::PrepareList list(shared);
  text_view().prepare(list);
  ASSERT_TRUE(list.steps()[0]->poll(futures::Waker{}).is_ready());
  EXPECT_DEATH(list.steps()[0]->poll(futures::Waker{}), "`async fn` resumed after completion");
  EXPECT_DEATH(headline::SharedFontSystem::into_context(shared), "called `Option::unwrap\\(\\)` on a `None` value");
}

}  // namespace
}  // namespace tessaro
