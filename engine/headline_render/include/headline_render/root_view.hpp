#pragma once
// The program's view tree: the inspector with the status overlay over it, grown to the whole UI.

#include <utility>

#include "headline/layout/grow.hpp"
#include "headline/layout/zstack.hpp"
#include "investigator/investigator.hpp"
#include "overlay/overlay.hpp"
#include "waitmesh/aggregate.hpp"

namespace headline_render {

using RootView = headline::Grow<headline::ZStack<headline::ZViews2<investigator::Investigator, overlay::Overlay>>>;

inline RootView build_root_view(investigator::Investigator inspector, overlay::Overlay status) {
  return RootView(headline::ZStack(std::move(inspector), std::move(status)));
}

// The values a frame of the tree waits on, in this order: the inspector channel, the position box's
// measured title height, the overlay's frames per second, GPU and CPU times.
waitmesh::Aggregate frame_aggregate(RootView& root);

}  // namespace headline_render
