#include "benchkit/heap_allocations.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

namespace benchkit {

uint64_t heap_allocations() { return allocations.load(std::memory_order_relaxed); }

}  // namespace benchkit

// Counting replacements of the global allocation functions. They live in the same object file as
// heap_allocations, so a program that reads the count links them too. g++ cannot see that the
// pointers the replaced `new` hands out come from malloc, and warns about the matching free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// The nothrow pair is replaced as well: memory that the GPU driver takes with it is released through
// the plain delete below, and must come from the same malloc.
namespace {
void* counted_malloc(size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(size_t size) {
  if (void* p = counted_malloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counted_malloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
