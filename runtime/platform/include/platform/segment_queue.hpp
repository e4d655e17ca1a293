#pragma once
// An unbounded multi-producer, multi-consumer FIFO whose producers and consumers share no lock: an
// unrolled linked list of segments of `Slots` messages each. Producers append at the tail under the
// tail lock, consumers take from the head under the head lock, and the two sides live on cache
// lines of their own, so that in the common case a producer and a consumer meet only in the
// segment they both use.
//
// A segment publishes how many of its slots are written (`written`, stored by the producer after the
// message is in place, loaded by a consumer before it reads one), and a full segment publishes its
// successor (`next`, stored once the successor's first message is in place). A consumer that has
// read every slot of a segment and finds its successor moves on and releases the segment; the
// producer never looks at a segment again once it has linked the successor.
//
// Publishing stores and the consumers' looks are sequentially consistent, so that a channel built
// on the queue can order "publish, then look for sleepers" against "register as a sleeper, then look
// at the queue" (see channel_core.hpp).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "platform/adaptive_mutex.hpp"
#include "platform/recycled_memory.hpp"

namespace platform {

template <class T, uint32_t Slots = 32>
class SegmentQueue {
  static_assert(Slots > 0);
  struct Segment;

 public:
  struct Popped {
    std::optional<T> value;
    bool more_left = false;  // another message was published behind the one taken
  };

  // What a closed queue still held; its messages and segments are released with it.
  class Detached {
   public:
    Detached(Detached&& other) noexcept : head_(std::exchange(other.head_, nullptr)), index_(other.index_) {}
    Detached& operator=(Detached&&) = delete;
    ~Detached() { release_chain(head_, index_); }

   private:
    friend class SegmentQueue;
    Detached(Segment* head, uint32_t index) : head_(head), index_(index) {}
    Segment* head_;
    uint32_t index_;
  };

  SegmentQueue() {
    auto* first = new Segment;
    head_.segment = first;
    tail_.segment = first;
  }
  SegmentQueue(const SegmentQueue&) = delete;
  SegmentQueue& operator=(const SegmentQueue&) = delete;
  ~SegmentQueue() { release_chain(head_.segment, head_.index); }

  // Appends `value` and answers true, or answers false once the queue is closed. `value` is moved
  // from only when it is appended, so a refused one is still the caller's to release (outside any
  // lock of the caller's choosing).
  bool try_push(T&& value) {
    std::lock_guard lock(tail_.mutex);
    if (tail_.closed) return false;
    if (tail_.index < Slots) {
      ::new (tail_.segment->slot(tail_.index)) T(std::move(value));
      tail_.segment->written.store(++tail_.index, std::memory_order_seq_cst);
      return true;
    }
    std::unique_ptr<Segment> successor(new Segment);
    ::new (successor->slot(0)) T(std::move(value));
    successor->written.store(1, std::memory_order_relaxed);  // published by the link below
    tail_.segment->next.store(successor.get(), std::memory_order_seq_cst);
    tail_.segment = successor.release();
    tail_.index = 1;
    return true;
  }

  // Takes the oldest message, if there is one.
  Popped try_pop() {
    Popped popped;
    Segment* finished = nullptr;
    {
      std::lock_guard lock(head_.mutex);
      Segment* segment = head_.segment;
      if (!segment) return popped;  // closed
      if (head_.index == Slots) {
        Segment* successor = segment->next.load(std::memory_order_seq_cst);
        if (!successor) return popped;
        finished = segment;
        segment = head_.segment = successor;
        head_.index = 0;
      }
      if (head_.index < segment->written.load(std::memory_order_seq_cst)) {
        T* slot = segment->slot(head_.index++);
        popped.value.emplace(std::move(*slot));
        slot->~T();
        popped.more_left = has_message_locked();
      }
    }
    // Released outside the lock; nobody else can reach it any more.
    delete finished;
    return popped;
  }

  // Whether a message waits at the head.
  bool has_message() {
    std::lock_guard lock(head_.mutex);
    return head_.segment && has_message_locked();
  }

  // Refuses every later push and hands back what is still queued. Called by the last consumer, so
  // that the caller releases the messages after every lock is released.
  Detached close() {
    std::scoped_lock lock(head_.mutex, tail_.mutex);
    tail_.closed = true;
    Detached rest(head_.segment, head_.index);
    head_.segment = nullptr;
    tail_.segment = nullptr;
    return rest;
  }

 private:
  struct Segment : Recycled {
    Segment() noexcept {}  // leaves the slots uninitialised, also under `new Segment()`

    std::atomic<uint32_t> written{0};
    std::atomic<Segment*> next{nullptr};
    alignas(T) std::byte storage[Slots * sizeof(T)];

    T* slot(uint32_t index) { return std::launder(reinterpret_cast<T*>(storage + index * sizeof(T))); }
  };

  bool has_message_locked() const {
    const Segment* segment = head_.segment;
    if (head_.index == Slots) return segment->next.load(std::memory_order_seq_cst) != nullptr;
    return head_.index < segment->written.load(std::memory_order_seq_cst);
  }

  // Destroys the messages from slot `index` of `head` onwards and releases the segments. Only once
  // no producer can append any more.
  static void release_chain(Segment* segment, uint32_t index) {
    while (segment) {
      const uint32_t written = segment->written.load(std::memory_order_acquire);
      for (; index < written; ++index) segment->slot(index)->~T();
      Segment* successor = segment->next.load(std::memory_order_acquire);
      delete segment;
      segment = successor;
      index = 0;
    }
  }

  // The consumers' side and the producers' side, each on a cache line of its own.
  struct alignas(64) Head {
    AdaptiveMutex mutex;
    Segment* segment = nullptr;
    uint32_t index = 0;  // the next slot to read
  };
  struct alignas(64) Tail {
    AdaptiveMutex mutex;
    Segment* segment = nullptr;
    uint32_t index = 0;  // the next slot to write
    bool closed = false;
  };
  Head head_;
  Tail tail_;
};

}  // namespace platform
