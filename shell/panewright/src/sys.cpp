/*
 * Defers entirely to the host's own first-thread check; nothing is cached here.
 */
#include "panewright/sys.hpp"

#include "panewright_host/panewright_host.h"

namespace panewright::sys {

bool is_main_thread() { return PanewrightHostIsMainThread(); }

}  // namespace panewright::sys
