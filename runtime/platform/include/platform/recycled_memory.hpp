#pragma once
// Memory for the small blocks a task is made of, which one thread allocates and another releases,
// thousands of times a second (a spawner allocates a task, a pool worker releases it). Through
// malloc every such pair meets on the spawner's arena lock; here a released block goes onto a
// lock-free list of its size and the next allocation of that size, on any thread, takes it back.
//
//   struct Block : platform::Recycled { ... };   // `new Block` and `delete` go through here
//   std::allocate_shared<T>(platform::RecyclingAllocator<T>(), ...);
//
// Blocks of up to 512 bytes are recycled in size steps of 16 bytes, and at most about a thousand of
// each size are kept; everything else goes straight to the global operator new and delete. Under
// AddressSanitizer nothing is kept, so that a use after release is still caught.

#include <cstddef>
#include <new>

namespace platform {

void* recycled_allocate(std::size_t bytes);
// `bytes` is the size the block was allocated with.
void recycled_release(void* block, std::size_t bytes) noexcept;

// A base that gives a class recycled `new` and `delete`. Over-aligned classes use the global ones.
struct Recycled {
  static void* operator new(std::size_t bytes) { return recycled_allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { recycled_release(block, bytes); }
  static void* operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
  static void operator delete(void* block, std::size_t bytes, std::align_val_t align) noexcept {
    ::operator delete(block, bytes, align);
  }
};

// The same for containers and shared pointers (allocate_shared keeps its object and count in one
// recycled block).
template <class T>
struct RecyclingAllocator {
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "recycled blocks have the default alignment");

  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(recycled_allocate(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { recycled_release(block, count * sizeof(T)); }

  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
