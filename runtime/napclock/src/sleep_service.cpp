#include <algorithm>
#include <vector>

#include "napclock/sleep.hpp"
#include "napclock/sleep_worker.hpp"
#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace napclock {
namespace {

using namespace std::chrono_literals;

// How long the worker waits when nobody sleeps, before it looks again.
constexpr platform::Duration kIdleWait = 1'000'000s;

// The process-wide sending end; created with the worker on first use and never destroyed.
platform::Sender<SleepRequest>& sleep_service() {
  static platform::Sender<SleepRequest>* service = [] {
    auto [sender, receiver] = platform::channel<SleepRequest>();
    auto worker = platform::spawn_thread("napclock", [receiver = std::move(receiver)]() mutable {
      sleep_worker_loop(std::move(receiver));
    });
    if (!worker.is_ok()) platform::fatal("can't spawn async sleep thread");
    return new platform::Sender<SleepRequest>(std::move(sender));
  }();
  return *service;
}

// Disposes of each request in [first, last) in list order, which resumes its sleeper. The emptied
// requests stay behind for the caller to erase.
void resume_in_order(std::vector<SleepRequest>::iterator first, std::vector<SleepRequest>::iterator last) {
  for (; first != last; ++first) SleepRequest disposed = std::move(*first);
}

}  // namespace

void sleep_worker_loop(platform::Receiver<SleepRequest> requests) {
  std::vector<SleepRequest> pending;  // by deadline; equal deadlines in arrival order
  for (;;) {
    platform::Instant now = platform::Instant::now();
    auto due_end = std::find_if(pending.begin(), pending.end(), [&](const SleepRequest& r) { return r.deadline() > now; });
    resume_in_order(pending.begin(), due_end);
    pending.erase(pending.begin(), due_end);

    platform::Duration timeout = pending.empty() ? kIdleWait : pending.front().deadline().saturating_duration_since(now);
    auto received = requests.recv_until(platform::Instant::now().checked_add(timeout));
    switch (received.status) {
      case platform::RecvStatus::Message: {
        // After every request with the same deadline: equal deadlines keep their arrival order.
        platform::Instant deadline = received.value->deadline();
        auto place = std::upper_bound(pending.begin(), pending.end(), deadline,
                                      [](platform::Instant d, const SleepRequest& r) { return d < r.deadline(); });
        pending.insert(place, std::move(*received.value));
        break;
      }
      case platform::RecvStatus::Timeout:
      case platform::RecvStatus::Empty:
        break;
      case platform::RecvStatus::Disconnected:
        resume_in_order(pending.begin(), pending.end());
        return;
    }
  }
}

futures::Async<futures::Unit> sleep(platform::Duration duration) {
  std::optional<platform::Instant> deadline = platform::Instant::now().checked_add(duration);
  if (!deadline) platform::fatal("overflow when adding duration to instant");
  auto [sender, woken] = ferrybell::continuation();
  if (!sleep_service().send(SleepRequest(std::move(sender), *deadline))) {
    platform::fatal("the sleep service's worker is gone");
  }
  co_await std::move(woken);
  co_return futures::Unit{};
}

}  // namespace napclock
