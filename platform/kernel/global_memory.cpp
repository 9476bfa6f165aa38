// Global memory. Every block reserves address space once and commits pages as it grows, so
// a block never moves: addresses into it stay valid across GlobalReAlloc. Each block
// reserves 64 MiB (or its first size, when that is larger); growing past the reservation
// fails with 0 and leaves the block as it was.
//
// A document is freed and allocated again on every load, and a pool grows in small steps,
// so commits go ahead geometrically and a few freed reservations are kept with their
// pages: a new block then needs no system call and no page fault. Each block and each kept
// reservation knows how far its bytes may have been used; past that point they are still
// the zero pages the system gave, so zero fill only has to clear the used part.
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
// Freed reservations kept for reuse, and the committed bytes each may keep; the rest is
// given back to the system.
constexpr size_t kSpares = 4;
constexpr size_t kSpareKeep = size_t{4} << 20;
// The least a commit asks for once a block grows past its first pages.
constexpr size_t kCommitStep = size_t{64} << 10;

struct Block {
  char* base = nullptr;  // null: free slot
  size_t reserved = 0;
  size_t committed = 0;
  size_t size = 0;
  size_t used = 0;  // bytes from base that may be other than zero
  int locks = 0;
};

// A freed reservation of kReserve bytes, kept with its committed pages.
struct Spare {
  char* base = nullptr;
  size_t committed = 0;
  size_t used = 0;
};

struct Heap {
  std::mutex lock;
  std::vector<Block> blocks;  // handle h is blocks[h - 1]
  std::vector<Spare> spares;  // the most recently freed last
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

// Makes the first bytes of the block usable; the pages past the commit stay reserved only.
// A growing block commits at least twice what it had, so steady growth costs few calls.
bool Commit(Block& b, size_t bytes) {
  size_t need = RoundUp(std::max<size_t>(bytes, 1));
  if (need > b.reserved) return false;
  if (need <= b.committed) return true;
  size_t ahead = b.committed == 0 ? need : std::max({need, 2 * b.committed, kCommitStep});
  ahead = std::min(ahead, b.reserved);
  if (mprotect(b.base + b.committed, ahead - b.committed, PROT_READ | PROT_WRITE) != 0) {
    // Asking ahead may fail where the bare need would not.
    if (ahead == need ||
        mprotect(b.base + b.committed, need - b.committed, PROT_READ | PROT_WRITE) != 0) {
      return false;
    }
    ahead = need;
  }
  b.committed = ahead;
  return true;
}

// Clears [from, to) where earlier use may have left bytes; the rest is zero already.
void ZeroFill(Block& b, size_t from, size_t to) {
  size_t end = std::min(to, b.used);
  if (from < end) std::memset(b.base + from, 0, end - from);
}

// Keeps a freed reservation for the next block, or gives it back.
void Release(Heap& heap, const Block& b) {
  if (b.reserved != kReserve || heap.spares.size() >= kSpares) {
    munmap(b.base, b.reserved);
    return;
  }
  Spare spare{b.base, b.committed, std::max(b.used, b.size)};
  if (spare.committed > kSpareKeep) {
    // Fresh inaccessible pages in place of the surplus return its memory to the system.
    void* p = mmap(b.base + kSpareKeep, spare.committed - kSpareKeep, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) {
      munmap(b.base, b.reserved);
      return;
    }
    spare.committed = kSpareKeep;
    spare.used = std::min(spare.used, kSpareKeep);
  }
  heap.spares.push_back(spare);
}

// A reservation for a new block of the given size: a kept one when it can serve.
bool Reserve(Heap& heap, Block& b, size_t bytes) {
  size_t need = RoundUp(std::max<size_t>(bytes, 1));
  if (need <= kReserve && !heap.spares.empty()) {
    Spare spare = heap.spares.back();
    heap.spares.pop_back();
    b.base = spare.base;
    b.reserved = kReserve;
    b.committed = spare.committed;
    b.used = spare.used;
    return true;
  }
  b.reserved = std::max(kReserve, need);
  void* p =
      mmap(nullptr, b.reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  b.base = static_cast<char*>(p);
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
  if (!Reserve(heap, b, bytes)) return 0;
  if (!Commit(b, bytes)) {
    Release(heap, b);
    return 0;
  }
  b.size = bytes;
  if (flags & GMEM_ZEROINIT) ZeroFill(b, 0, b.size);
  b.used = std::max(b.used, b.size);
  if (slot == heap.blocks.size()) heap.blocks.emplace_back();
  heap.blocks[slot] = b;
  return static_cast<HGLOBAL>(slot + 1);
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
  Heap& heap = GetHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = Find(heap, block);
  if (b == nullptr) return 0;
  if (bytes > b->size && TakeAllocFault()) return 0;
  if (!Commit(*b, bytes)) return 0;
  // Bytes once used by a block that shrank are not zero any more.
  if (bytes > b->size && (flags & GMEM_ZEROINIT)) ZeroFill(*b, b->size, bytes);
  b->size = bytes;
  b->used = std::max(b->used, b->size);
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
  Release(heap, *b);
  *b = Block{};
  return 0;
}

DWORD GlobalSize(HGLOBAL block) {
  Heap& heap = GetHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = Find(heap, block);
  return b ? static_cast<DWORD>(b->size) : 0;
}
