#include "platform/recycled_memory.hpp"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace platform {
namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kSizes = kLargest / kStep;
// Per size, blocks kept on the shared list beyond this many go back to the global delete: a burst
// of tasks does not pin its memory for good.
constexpr std::size_t kKeptPerSize = 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

// Released blocks of one size. Any thread pushes one block; a thread that allocates takes the whole
// list at once into its own cache. Taking everything, never one block, is what keeps the list safe
// from a block being taken, reused and pushed again between another taker's two looks.
struct alignas(64) SharedList {
  std::atomic<FreeBlock*> head{nullptr};
  std::atomic<std::size_t> kept{0};  // at least the blocks on the list: counted before they are pushed
};

// Trivially destructible, so nothing is torn down under threads that still release blocks.
static_assert(std::is_trivially_destructible_v<SharedList>);
constinit SharedList shared_lists[kSizes];

// The calling thread's taken blocks, one list per size. Plain pointers and a flag stay readable
// while the thread's storage is torn down; the owner below frees the cache then.
thread_local FreeBlock* t_cache[kSizes];
thread_local bool t_torn_down = false;

struct CacheOwner {
  ~CacheOwner() {
    t_torn_down = true;
    for (FreeBlock*& list : t_cache) {
      while (FreeBlock* block = list) {
        list = block->next;
        ::operator delete(block);
      }
    }
  }
};
thread_local CacheOwner t_cache_owner;

void prefetch_for_writing(const void* block, std::size_t bytes) {
  constexpr std::size_t kCacheLine = 64;
  const char* start = static_cast<const char*>(block);
  for (std::size_t offset = 0; offset < bytes; offset += kCacheLine) __builtin_prefetch(start + offset, 1);
}

std::size_t size_index(std::size_t bytes) { return (bytes - 1) / kStep; }
bool recyclable(std::size_t bytes) { return kRecycle && bytes > 0 && bytes <= kLargest; }

FreeBlock* take_shared(std::size_t index) {
  SharedList& shared = shared_lists[index];
  if (shared.head.load(std::memory_order_relaxed) == nullptr) return nullptr;
  // The count goes first: a block pushed between the two is taken but still counted until the
  // next take, so the count errs on the side of keeping fewer.
  shared.kept.store(0, std::memory_order_relaxed);
  return shared.head.exchange(nullptr, std::memory_order_acquire);
}

}  // namespace

void* recycled_allocate(std::size_t bytes) {
  if (!recyclable(bytes)) return ::operator new(bytes);
  const std::size_t index = size_index(bytes);
  if (!t_torn_down) {
    (void)&t_cache_owner;  // registers the owner's destructor for this thread
    FreeBlock*& cache = t_cache[index];
    if (!cache) cache = take_shared(index);
    if (FreeBlock* block = cache) {
      cache = block->next;
      // The next block was last written by the thread that released it: fetching it now, long
      // before the next allocation of this size, hides those cache misses behind this caller's work.
      if (cache) prefetch_for_writing(cache, (index + 1) * kStep);
      return block;
    }
  }
  return ::operator new((index + 1) * kStep);
}

void recycled_release(void* block, std::size_t bytes) noexcept {
  if (!recyclable(bytes)) {
    ::operator delete(block);
    return;
  }
  SharedList& shared = shared_lists[size_index(bytes)];
  if (shared.kept.fetch_add(1, std::memory_order_relaxed) >= kKeptPerSize) {
    shared.kept.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete(block);
    return;
  }
  auto* freed = ::new (block) FreeBlock{shared.head.load(std::memory_order_relaxed)};
  while (!shared.head.compare_exchange_weak(freed->next, freed, std::memory_order_release,
                                            std::memory_order_relaxed)) {
  }
}

}  // namespace platform
