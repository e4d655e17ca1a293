// Keyboard and mouse monitors: a monitor is one context in a first-thread list that the event routing
// reports to. Installing and removing (with the context's finish) both run on the first thread, so
// the list never names a finished context.

#include "input_monitors.hpp"

#include <algorithm>

#include "host_object.hpp"
#include "panewright_host/main_thread_dispatch.hpp"
#include "panewright_host/panewright_host.h"

namespace panewright_host {

std::vector<void*>& keyboard_monitor_contexts() {
  static auto* contexts = new std::vector<void*>;
  return *contexts;
}

std::vector<void*>& mouse_monitor_contexts() {
  static auto* contexts = new std::vector<void*>;
  return *contexts;
}

namespace {

class InputMonitor : public HostObject {
 public:
  InputMonitor(std::vector<void*>& (*contexts)(), void* context) : contexts_(contexts), context_(context) {
    dispatchMainThreadFromShellContextDetached([contexts, context] { contexts().push_back(context); });
  }
  ~InputMonitor() override {
    post_to_main_thread([contexts = contexts_, context = context_] {
      std::vector<void*>& list = contexts();
      auto installed = std::find(list.begin(), list.end(), context);
      if (installed != list.end()) list.erase(installed);
      raw_input_finish_event_context(context);
    });
  }

 private:
  std::vector<void*>& (*const contexts_)();
  void* const context_;
};

}  // namespace
}  // namespace panewright_host

struct PlatformCoalescedKeyboard final : panewright_host::InputMonitor {
  explicit PlatformCoalescedKeyboard(void* context) : InputMonitor(&panewright_host::keyboard_monitor_contexts, context) {}
};

struct PlatformCoalescedMouse final : panewright_host::InputMonitor {
  explicit PlatformCoalescedMouse(void* context) : InputMonitor(&panewright_host::mouse_monitor_contexts, context) {}
};

extern "C" PlatformCoalescedKeyboard* PlatformCoalescedKeyboardNew(void* context) {
  return new PlatformCoalescedKeyboard(context);
}

extern "C" void PlatformCoalescedKeyboardFree(PlatformCoalescedKeyboard* keyboard) { keyboard->release(); }

extern "C" PlatformCoalescedMouse* PlatformCoalescedMouseNew(void* context) { return new PlatformCoalescedMouse(context); }

extern "C" void PlatformCoalescedMouseFree(PlatformCoalescedMouse* mouse) { mouse->release(); }
