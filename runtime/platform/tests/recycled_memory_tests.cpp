#include "platform/recycled_memory.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/channel.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycles = false;  // so that AddressSanitizer still sees every use after release
#else
constexpr bool kRecycles = true;
#endif

// A block released on one thread is what the next allocation of its size takes, on any thread;
// other sizes and blocks too large to keep are not mixed in.
TEST(RecycledMemoryTest, ABlockReleasedOnOneThreadServesTheNextAllocationOfItsSize) {
  if (!kRecycles) GTEST_SKIP() << "nothing is recycled under AddressSanitizer";
  constexpr std::size_t kBytes = 200;
  std::set<void*> released;
  std::thread([&released] {
    for (int i = 0; i < 4; ++i) {
      void* block = platform::recycled_allocate(kBytes);
      released.insert(block);
      platform::recycled_release(block, kBytes);
    }
  }).join();

  void* other_size = platform::recycled_allocate(kBytes + 64);
  EXPECT_EQ(released.count(other_size), 0u);
  void* same_size = platform::recycled_allocate(kBytes - 5);  // the same 16-byte step
  EXPECT_EQ(released.count(same_size), 1u);
  platform::recycled_release(same_size, kBytes - 5);
  platform::recycled_release(other_size, kBytes + 64);

  void* large = platform::recycled_allocate(4096);
  std::memset(large, 0xab, 4096);
  platform::recycled_release(large, 4096);
}

// One thread allocates and fills blocks of several sizes, another checks and releases them, as a
// spawner and a pool worker do: no block is handed out twice or changed while in use.
TEST(RecycledMemoryTest, BlocksPassedBetweenThreadsStayIntact) {
  struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
  };
  constexpr int kBlocks = 50000;
  auto [sender, receiver] = platform::channel<Block>();
  std::thread checker([&receiver] {
    for (;;) {
      auto received = receiver.recv();
      if (!received.has_message()) return;
      const Block& block = *received.value;
      for (std::size_t i = 0; i < block.size; ++i) {
        if (block.bytes[i] != block.fill) {
          ADD_FAILURE() << "a block of " << block.size << " bytes changed while in use";
          break;
        }
      }
      std::memset(block.bytes, 0, block.size);
      platform::recycled_release(block.bytes, block.size);
    }
  });
  for (int i = 0; i < kBlocks; ++i) {
    const std::size_t size = 16 + static_cast<std::size_t>(i % 7) * 40;
    auto* bytes = static_cast<unsigned char*>(platform::recycled_allocate(size));
    const auto fill = static_cast<unsigned char>(1 + i % 251);
    std::memset(bytes, fill, size);
    sender.send(Block{bytes, size, fill});
  }
  { auto done = std::move(sender); }
  checker.join();
}

// Objects of a class with the recycled base, and shared pointers made with the allocator, are
// built and released normally.
TEST(RecycledMemoryTest, ClassesAndSharedPointersUseIt) {
  struct Node : platform::Recycled {
    explicit Node(int v) : value(v) {}
    int value;
    std::unique_ptr<int> owned = std::make_unique<int>(7);
  };
  std::vector<std::unique_ptr<Node>> nodes;
  for (int i = 0; i < 100; ++i) nodes.push_back(std::make_unique<Node>(i));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(nodes[i]->value, i);
  nodes.clear();
  auto shared = std::allocate_shared<int>(platform::RecyclingAllocator<int>(), 5);
  std::weak_ptr<int> watch = shared;
  EXPECT_EQ(*shared, 5);
  shared.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
