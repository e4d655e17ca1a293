#include "thread_slots.hpp"

namespace taskloom::detail {

namespace {

// Plain pointers and flags stay readable while the thread's storage is torn down; the owner below
// deletes the record then and marks the thread as torn down.
thread_local ThreadSlots* slots = nullptr;
thread_local bool slots_torn_down = false;

struct SlotsOwner {
  ~SlotsOwner() {
    slots_torn_down = true;
    delete std::exchange(slots, nullptr);
  }
};
thread_local SlotsOwner slots_owner;

ThreadSlots& create_thread_slots() {
  if (slots_torn_down) platform::fatal("taskloom thread slot used while its thread is being torn down");
  (void)&slots_owner;  // registers the owner's destructor for this thread
  slots = new ThreadSlots();
  return *slots;
}

}  // namespace

ThreadSlots& thread_slots() {
  if (slots) [[likely]] return *slots;
  return create_thread_slots();
}

}  // namespace taskloom::detail
