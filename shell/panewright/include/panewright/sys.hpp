#pragma once

namespace panewright::sys {

// True exactly on the process's first thread.
bool is_main_thread();

}  // namespace panewright::sys
