#pragma once
// The update pass, once per frame before drawing: finds the dirty views, lets each take its new
// values (views' update steps may send to other bindings, which makes their views dirty), and
// repeats until nothing is dirty, at most eleven passes.

#include "headline/headline_view.hpp"

namespace headline {

// Opens every binding of the tree for sending, runs the passes and closes them again. Still dirty
// after the eleventh pass: fatal "Too many iterations in update loop.  Dirty views: [...]."
void run_update_loop(HeadlineView& root);

}  // namespace headline
