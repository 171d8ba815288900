// The pool behind Routine frames. Frames are sized per coroutine function, so the pool keeps one free
// list per 64-byte size class and carves each class's blocks from 64-block chunks: a steady game
// reuses the same few chunks, sequences started together sit side by side, and no frame goes through
// the general heap. Bigger frames (rare: a coroutine with large locals) use the heap.
//
// Worlds and their sequences live on the main thread, like the rest of the engine, so the pool takes no
// lock. It is never torn down: a world destroyed during static destruction may still free frames.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/routine.h"

namespace engine {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;  // frames up to 1 KiB
constexpr std::size_t kBlocksPerChunk = 64;

struct FreeBlock {
  FreeBlock* next;
};

class FramePool {
 public:
  FramePool() = default;
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;

  static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

  void* Take(std::size_t cls) {
    FreeBlock*& head = free[cls];
    if (!head) Grow(cls);
    FreeBlock* block = head;
    head = block->next;
    return block;
  }
  void Give(void* p, std::size_t cls) {
    auto* block = static_cast<FreeBlock*>(p);
    block->next = free[cls];
    free[cls] = block;
  }

 private:
  void Grow(std::size_t cls) {
    const std::size_t blockSize = (cls + 1) * kGrain;
    chunks.push_back(std::make_unique<std::byte[]>(blockSize * kBlocksPerChunk));
    std::byte* base = chunks.back().get();
    // Linked so the first block handed out is the chunk's first: frames taken in a row are in address
    // order.
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) Give(base + i * blockSize, cls);
  }

  FreeBlock* free[kClasses] = {};
  std::vector<std::unique_ptr<std::byte[]>> chunks;
};

FramePool& Pool() {
  static FramePool* pool = new FramePool;
  return *pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t cls = FramePool::ClassOf(size);
  if (size == 0 || cls >= kClasses) return ::operator new(size);
  return Pool().Take(cls);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  std::size_t cls = FramePool::ClassOf(size);
  if (size == 0 || cls >= kClasses) return ::operator delete(frame);
  Pool().Give(frame, cls);
}

}  // namespace engine
