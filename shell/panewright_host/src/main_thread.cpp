// The run loop on the first thread and the queue of calls posted to it.
//
// Posting appends to a mutex-guarded FIFO and wakes the loop. The loop drains the FIFO on every turn.
// Once SDL's video is up (there are windows to serve) the loop sleeps in SDL_WaitEvent, and a post
// pushes one SDL user event unless one is outstanding, so at most one wake event is ever in SDL's
// queue. Before that SDL has nothing to wait for (its wait would poll every millisecond), so the loop
// sleeps on the FIFO's condition variable instead.

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "panewright_host/event_routing.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"

namespace {

struct PostedCall {
  void (*callback)(uint64_t);
  uint64_t context;
};

struct MainQueue {
  std::mutex mutex;
  std::deque<PostedCall> calls;
  std::condition_variable posted;
  bool loop_turning = false;  // the loop takes calls and listens for wake events
  bool wake_pending = false;  // a wake event is in SDL's queue
  Uint32 wake_event_type = 0;
};

// Lives for the whole process: threads may post while it exits.
MainQueue& main_queue() {
  static MainQueue* queue = new MainQueue;
  return *queue;
}

// First-thread state of the loop.
bool loop_running = false;
bool stop_requested = false;

void push_wake_event(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  if (SDL_PushEvent(&event) < 0) platform::fatal(std::string("SDL_PushEvent failed: ") + SDL_GetError());
}

void run_posted_calls() {
  std::deque<PostedCall> calls;
  {
    std::lock_guard lock(main_queue().mutex);
    calls.swap(main_queue().calls);
  }
  for (const PostedCall& call : calls) call.callback(call.context);
}

void stop_on_main_thread(uint64_t) {
  if (!loop_running) platform::fatal("PanewrightHost_StopMainThread: the run loop is not running");
  stop_requested = true;
}

}  // namespace

extern "C" bool PanewrightHostIsMainThread(void) { return ::syscall(SYS_gettid) == ::getpid(); }

extern "C" void PanewrightHostRunMainThread(void) {
  if (!PanewrightHostIsMainThread()) platform::fatal("PanewrightHostRunMainThread called off the first thread");
  if (loop_running) return;
  loop_running = true;
  stop_requested = false;

  // Ctrl-C and SIGTERM keep their default meaning: SDL must not turn them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) platform::fatal(std::string("SDL_Init(events) failed: ") + SDL_GetError());
  MainQueue& queue = main_queue();
  {
    std::lock_guard lock(queue.mutex);
    if (queue.wake_event_type == 0) {
      queue.wake_event_type = SDL_RegisterEvents(1);
      if (queue.wake_event_type == static_cast<Uint32>(-1)) platform::fatal("SDL_RegisterEvents failed");
    }
    queue.loop_turning = true;
  }

  while (true) {
    run_posted_calls();
    if (stop_requested) break;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      std::unique_lock lock(queue.mutex);
      queue.posted.wait(lock, [&] { return !queue.calls.empty(); });
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) platform::fatal(std::string("SDL_WaitEvent failed: ") + SDL_GetError());
    if (event.type == queue.wake_event_type) {
      std::lock_guard lock(queue.mutex);
      queue.wake_pending = false;
    } else {
      panewright_host::route_event(event);
    }
  }

  {
    std::lock_guard lock(queue.mutex);
    queue.loop_turning = false;
  }
  loop_running = false;
}

extern "C" void PanewrightHost_StopMainThread(void) { PanewrightHost_OnMainThread(0, &stop_on_main_thread); }

extern "C" void PanewrightHost_OnMainThread(uint64_t context, void (*callback)(uint64_t)) {
  MainQueue& queue = main_queue();
  Uint32 wake_type = 0;
  {
    std::lock_guard lock(queue.mutex);
    queue.calls.push_back(PostedCall{callback, context});
    if (queue.loop_turning && !queue.wake_pending) {
      queue.wake_pending = true;
      wake_type = queue.wake_event_type;
    }
  }
  queue.posted.notify_one();
  if (wake_type != 0) push_wake_event(wake_type);
}
