#pragma once
// The preparation step of a text view: reads the program's three font files (Default, Bold, Book,
// one after the other, inside the timed interval "Loading fonts serially"), builds the font system
// from them and the installed fallback faces for the user's locale, and stores it with an empty
// glyph cache as the text state of the shared drawing state.
//
// A font file that cannot be found, opened or read is a fatal stop ("called `Result::unwrap()` on an
// `Err` value: ..." with the error); so is a file that is read but is no font FreeType and HarfBuzz
// can use (damaged, truncated, empty), with a line naming the file. Polling the step after it ended is fatal too ("`async fn`
// resumed after completion").

#include <memory>

#include "headline/prepare_list.hpp"
#include "tessaro/shared_font_system.hpp"

namespace tessaro {

// `needs_load` false makes a step that ends on its first poll without reading anything.
headline::PrepareStep load_fonts(std::shared_ptr<headline::SharedFontSystem> handle, bool needs_load);

// Whether the shared state has no text state yet; taken under its lock.
bool text_state_absent(headline::SharedFontSystem& shared);

}  // namespace tessaro
