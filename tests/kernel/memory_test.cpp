// Global memory and KrnlReAlloc: blocks keep their address as they grow.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "support/krnl.h"
#include "win/platform.h"

namespace {

bool AllZero(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(KrnlReAlloc, GrowsInPlaceWithZeroFill) {
  HGLOBAL block = KrnlReAlloc(0, 100, KRNL_ZEROINIT);
  ASSERT_NE(block, 0);
  auto* base = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(AllZero(base, 100));
  std::memset(base, 'x', 100);
  const DWORD sizes[] = {101, 4096, 4097, 70000, 1 << 20, 8 << 20};
  DWORD previous = 100;
  for (DWORD size : sizes) {
    EXPECT_EQ(KrnlReAlloc(block, size, KRNL_ZEROINIT), block) << size;
    EXPECT_EQ(GlobalLock(block), base) << size;
    GlobalUnlock(block);
    EXPECT_EQ(GlobalSize(block), size);
    EXPECT_TRUE(AllZero(base + previous, size - previous)) << size;
    std::memset(base + previous, 'y', size - previous);
    previous = size;
  }
  EXPECT_EQ(base[0], 'x');
  EXPECT_EQ(base[99], 'x');
  EXPECT_EQ(base[100], 'y');
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), 0);
}

TEST(KrnlReAlloc, BytesOfAShrunkBlockComeBackZero) {
  HGLOBAL block = KrnlReAlloc(0, 64, KRNL_ZEROINIT);
  auto* base = static_cast<char*>(GlobalLock(block));
  std::memset(base, 'x', 64);
  ASSERT_EQ(GlobalReAlloc(block, 16, 0), block);
  ASSERT_EQ(KrnlReAlloc(block, 64, KRNL_ZEROINIT), block);
  EXPECT_EQ(base[15], 'x');
  EXPECT_TRUE(AllZero(base + 16, 48));
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(KrnlReAlloc, GrowthPastTheReserveFailsAndKeepsTheBlock) {
  HGLOBAL block = KrnlReAlloc(0, 10, KRNL_ZEROINIT);
  auto* base = static_cast<char*>(GlobalLock(block));
  std::memcpy(base, "keep", 5);
  EXPECT_EQ(KrnlReAlloc(block, GLOBAL_BLOCK_RESERVE + 1, KRNL_ZEROINIT), 0);
  EXPECT_EQ(GlobalSize(block), 10u);
  EXPECT_STREQ(base, "keep");
  EXPECT_EQ(KrnlReAlloc(block, GLOBAL_BLOCK_RESERVE, KRNL_ZEROINIT), block);
  EXPECT_EQ(GlobalLock(block), base);
  GlobalUnlock(block);
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(KrnlReAlloc, AllocationFaultFailsOnce) {
  HGLOBAL block = KrnlReAlloc(0, 10, KRNL_ZEROINIT);
  TestFaultAllocFails(true);
  EXPECT_EQ(KrnlReAlloc(block, 20, KRNL_ZEROINIT), 0);
  EXPECT_EQ(GlobalSize(block), 10u);
  EXPECT_EQ(KrnlReAlloc(block, 20, KRNL_ZEROINIT), block);
  TestFaultAllocFails(true);
  EXPECT_EQ(KrnlReAlloc(0, 20, KRNL_ZEROINIT), 0);
  GlobalFree(block);
}

TEST(GlobalMemory, HandlesAreDistinctAndAFreedOneIsGone) {
  std::set<HGLOBAL> handles;
  std::set<void*> addresses;
  for (int i = 0; i < 20; ++i) {
    HGLOBAL h = GlobalAlloc(GHND, 32);
    ASSERT_NE(h, 0);
    handles.insert(h);
    addresses.insert(GlobalLock(h));
  }
  EXPECT_EQ(handles.size(), 20u);
  EXPECT_EQ(addresses.size(), 20u);
  HGLOBAL first = *handles.begin();
  EXPECT_EQ(GlobalFree(first), 0);
  EXPECT_EQ(GlobalLock(first), nullptr);
  EXPECT_EQ(GlobalSize(first), 0u);
  EXPECT_EQ(GlobalFree(first), first);  // not a block any more
  EXPECT_EQ(GlobalReAlloc(first, 64, GHND), 0);
  for (HGLOBAL h : handles) GlobalFree(h);
}

// Freed blocks' address space and pages serve later blocks; what they held must never show
// through zero fill, whether a block starts with it or grows with it.
TEST(GlobalMemory, BlocksAfterFreedOnesStillComeZero) {
  const DWORD sizes[] = {64 << 10, 6 << 20};  // within and past what a freed block keeps
  for (DWORD size : sizes) {
    std::vector<HGLOBAL> used;
    for (int i = 0; i < 6; ++i) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
      ASSERT_NE(h, 0);
      std::memset(GlobalLock(h), 'd', size);
      GlobalUnlock(h);
      used.push_back(h);
    }
    for (HGLOBAL h : used) ASSERT_EQ(GlobalFree(h), 0);
    std::vector<HGLOBAL> fresh;
    for (int i = 0; i < 6; ++i) {
      HGLOBAL h = GlobalAlloc(GHND, 100);
      ASSERT_NE(h, 0);
      auto* base = static_cast<char*>(GlobalLock(h));
      EXPECT_TRUE(AllZero(base, 100)) << size;
      std::memset(base, 'x', 100);
      ASSERT_EQ(GlobalReAlloc(h, size + 1, GMEM_ZEROINIT), h);
      EXPECT_EQ(GlobalLock(h), base);
      EXPECT_EQ(base[99], 'x');
      EXPECT_TRUE(AllZero(base + 100, size + 1 - 100)) << size;
      EXPECT_EQ(GlobalReAlloc(h, GLOBAL_BLOCK_RESERVE + 1, GMEM_ZEROINIT), 0);
      EXPECT_EQ(GlobalSize(h), size + 1);
      GlobalUnlock(h);
      GlobalUnlock(h);
      fresh.push_back(h);
    }
    for (HGLOBAL h : fresh) GlobalFree(h);
  }
}

}  // namespace
