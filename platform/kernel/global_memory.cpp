// Global memory. Every block reserves address space once and commits pages as it grows, so
// a block never moves: addresses into it stay valid across GlobalReAlloc. Each block
// reserves 64 MiB (or its first size, when that is larger); growing past the reservation
// fails with 0 and leaves the block as it was.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "kernel/fault.h"
#include "win/kernel.h"

namespace {

constexpr size_t kReserve = GLOBAL_BLOCK_RESERVE;

struct Block {
  char* base = nullptr;  // null: free slot
  size_t reserved = 0;
  size_t committed = 0;
  size_t size = 0;
  int locks = 0;
};

struct Heap {
  std::mutex lock;
  std::vector<Block> blocks;  // handle h is blocks[h - 1]
};

Heap& GetHeap() {
  static Heap heap;
  return heap;
}

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

size_t RoundUp(size_t n) {
  return (n + PageSize() - 1) / PageSize() * PageSize();
}

Block* Find(Heap& heap, HGLOBAL handle) {
  if (handle == 0 || handle > heap.blocks.size()) return nullptr;
  Block& b = heap.blocks[handle - 1];
  return b.base ? &b : nullptr;
}

// Makes the first bytes of the block usable; the pages past them stay reserved only.
bool Commit(Block& b, size_t bytes) {
  size_t need = RoundUp(std::max<size_t>(bytes, 1));
  if (need > b.reserved) return false;
  if (need > b.committed) {
    if (mprotect(b.base + b.committed, need - b.committed, PROT_READ | PROT_WRITE) != 0) {
      return false;
    }
    b.committed = need;
  }
  return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (TakeAllocFault()) return 0;
  Heap& heap = GetHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  size_t slot = 0;
  while (slot < heap.blocks.size() && heap.blocks[slot].base) ++slot;
  if (slot >= 0xFFFF) return 0;
  Block b;
  b.reserved = std::max(kReserve, RoundUp(std::max<size_t>(bytes, 1)));
  void* p =
      mmap(nullptr, b.reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return 0;
  b.base = static_cast<char*>(p);
  if (!Commit(b, bytes)) {
    munmap(b.base, b.reserved);
    return 0;
  }
  b.size = bytes;
  // Fresh pages are zero already; GMEM_ZEROINIT costs nothing more here.
  (void)flags;
  if (slot == heap.blocks.size()) heap.blocks.emplace_back();
  heap.blocks[slot] = b;
  return static_cast<HGLOBAL>(slot + 1);
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
  Heap& heap = GetHeap();
  std::unique_lock<std::mutex> guard(heap.lock);
  Block* b = Find(heap, block);
  if (b == nullptr) return 0;
  if (bytes > b->size && TakeAllocFault()) return 0;
  if (!Commit(*b, bytes)) return 0;
  if (bytes > b->size && (flags & GMEM_ZEROINIT)) {
    // Bytes once used by a block that shrank are not zero any more.
    std::memset(b->base + b->size, 0, bytes - b->size);
  }
  b->size = bytes;
  return block;
}

void* GlobalLock(HGLOBAL block) {
  Heap& heap = GetHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = Find(heap, block);
  if (b == nullptr) return nullptr;
  ++b->locks;
  return b->base;
}

BOOL GlobalUnlock(HGLOBAL block) {
  Heap& heap = GetHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = Find(heap, block);
  if (b == nullptr || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  Heap& heap = GetHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = Find(heap, block);
  if (b == nullptr) return block;
  munmap(b->base, b->reserved);
  *b = Block{};
  return 0;
}

DWORD GlobalSize(HGLOBAL block) {
  Heap& heap = GetHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = Find(heap, block);
  return b ? static_cast<DWORD>(b->size) : 0;
}
