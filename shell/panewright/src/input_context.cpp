#include "input_context.hpp"

extern "C" void raw_input_finish_event_context(void* context) {
  if (panewright::input_context::is_sentinel(context)) return;
  delete static_cast<panewright::input_context::Box*>(context);
}

// The mouse monitor's name for the same function.
extern "C" void raw_input_finish_mouse_event_context(void* context) __attribute__((alias("raw_input_finish_event_context")));
