#pragma once
// Host-internal: what the run loop does with an SDL event that is not its own wake-up.

#include <SDL_events.h>

namespace panewright_host {

// First thread. Keys, buttons, moves and wheel turns go to the installed monitors; window events
// hide a closed window, report size changes and release the keys of a window that lost the focus.
void route_event(const SDL_Event& event);

}  // namespace panewright_host
