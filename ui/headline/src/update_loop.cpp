#include "headline/update_loop.hpp"

#include <string>

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace headline {

namespace {
constexpr int kLastPass = 10;
}  // namespace

void run_update_loop(HeadlineView& root) {
  DirtyViewSet collecting;
  root.collect_dirty(collecting);
  root.begin_update();
  for (int pass_index = 0;; ++pass_index) {
    // Sends made during this pass mark views for the next one, even views later in tree order.
    DirtyViewSet pass = collecting.take();
    root.update(pass);
    root.collect_dirty(collecting);
    if (collecting.empty()) break;
    if (pass_index == kLastPass) {
      platform::fatal("Too many iterations in update loop.  Dirty views: " +
                      platform::debug_string(dirty_view_names(collecting)) + ".");
    }
  }
  root.end_update();
}

}  // namespace headline
