// The line list: node reuse, pool growth, the text arena and the free-text list.
#include "document/line_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/krnl.h"

namespace {

class LineListTest : public ::testing::Test {
 protected:
  void SetUp() override { LineListInit(&list); }
  void TearDown() override { LineListFree(&list); }

  // A text in the arena, as editing makes one.
  LPSTR NewText(const std::string& s) {
    LPSTR text = nullptr;
    EXPECT_EQ(LineListAllocText(&list, static_cast<WORD>(s.size()), &text), 0u);
    std::memcpy(text, s.c_str(), s.size() + 1);
    return text;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (LineNode* n = list.head; n; n = n->next) out.push_back(n->text ? n->text : "<null>");
    return out;
  }

  // Invariant 1: count, tail and the prev links agree with the next links.
  void CheckLinks() {
    WORD count = 0;
    LineNode* prev = nullptr;
    for (LineNode* n = list.head; n; n = n->next) {
      EXPECT_EQ(n->prev, prev);
      prev = n;
      ++count;
    }
    EXPECT_EQ(list.tail, prev);
    EXPECT_EQ(list.count, count);
  }

  LineList list;
};

TEST_F(LineListTest, AppendInsertRemoveKeepTheLinks) {
  char a[] = "a", b[] = "b", c[] = "c", d[] = "d";
  LineNode* na = LineListAppend(&list, a);
  LineNode* nc = LineListAppend(&list, c);
  EXPECT_EQ(LineListInsertBefore(&list, nc, b)->text, b);
  LineListInsertBefore(&list, na, d);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"d", "a", "b", "c"}));
  CheckLinks();
  LineListRemove(&list, list.head);
  LineListRemove(&list, list.tail);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
  CheckLinks();
  EXPECT_EQ(na->capacity, 1);
  EXPECT_EQ(LineListInsertBefore(&list, nullptr, d), nullptr);
  EXPECT_EQ(list.count, 2);
}

TEST_F(LineListTest, RemovingTheOnlyNodeThenReusingIt) {
  char a[] = "only";
  LineNode* node = LineListAppend(&list, a);
  LineListRemove(&list, node);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.count, 0);
  char b[] = "again";
  EXPECT_EQ(LineListAppend(&list, b), node);
  EXPECT_EQ(node->capacity, 5);
  CheckLinks();
}

TEST_F(LineListTest, RemovedNodesComeBackLastFreedFirst) {
  std::vector<LineNode*> nodes;
  char text[] = "x";
  for (int i = 0; i < 10; ++i) nodes.push_back(LineListAppend(&list, text));
  LineListRemove(&list, nodes[2]);
  LineListRemove(&list, nodes[7]);
  LineListRemove(&list, nodes[4]);
  HGLOBAL pool = list.pool;
  DWORD poolSize = GlobalSize(pool);
  EXPECT_EQ(LineListAppend(&list, text), nodes[4]);
  EXPECT_EQ(LineListAppend(&list, text), nodes[7]);
  EXPECT_EQ(LineListAppend(&list, text), nodes[2]);
  EXPECT_EQ(GlobalSize(pool), poolSize);
  // Then the pool's unused nodes, in rising address order.
  LineNode* next = LineListAppend(&list, text);
  EXPECT_EQ(next, nodes[9] + 1);
  CheckLinks();
}

TEST_F(LineListTest, The65thNodeGrowsThePoolAndTheFirst64StayPut) {
  std::vector<LineNode*> nodes;
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) texts.push_back("line " + std::to_string(i));
  for (int i = 0; i < 64; ++i) {
    nodes.push_back(LineListAppend(&list, NewText(texts[i])));
    if (i > 0) {
      EXPECT_EQ(nodes[i], nodes[i - 1] + 1);  // handed out in rising order
    }
  }
  DWORD poolSize = GlobalSize(list.pool);
  EXPECT_EQ(poolSize, 64 * sizeof(LineNode));
  EXPECT_EQ(list.freeNodes, nullptr);
  char extra[] = "line 64";
  LineNode* node65 = LineListAppend(&list, extra);
  ASSERT_NE(node65, nullptr);
  EXPECT_EQ(GlobalSize(list.pool), 128 * sizeof(LineNode));
  EXPECT_EQ(node65, nodes[63] + 1);
  LineNode* n = list.head;
  for (int i = 0; i < 64; ++i, n = n->next) {
    EXPECT_EQ(n, nodes[i]);
    EXPECT_EQ(n->text, texts[i]);
    EXPECT_EQ(n->capacity, static_cast<WORD>(texts[i].size()));
  }
  EXPECT_EQ(n, node65);
  CheckLinks();
}

TEST_F(LineListTest, FailedPoolGrowthReturnsNullAndChangesNothing) {
  char text[] = "x";
  for (int i = 0; i < 64; ++i) LineListAppend(&list, text);
  LineNode* head = list.head;
  TestFaultAllocFails(true);
  EXPECT_EQ(LineListAppend(&list, text), nullptr);
  TestFaultAllocFails(true);
  EXPECT_EQ(LineListInsertBefore(&list, head, text), nullptr);
  EXPECT_EQ(list.count, 64);
  EXPECT_EQ(list.head, head);
  CheckLinks();
  EXPECT_NE(LineListAppend(&list, text), nullptr);  // the next growth works again
  EXPECT_EQ(list.count, 65);
}

TEST_F(LineListTest, ThePoolStopsWhereCountEnds) {
  char text[] = "x";
  for (int i = 0; i < 65472; ++i) ASSERT_NE(LineListAppend(&list, text), nullptr);
  EXPECT_EQ(LineListAppend(&list, text), nullptr);
  EXPECT_EQ(list.count, 65472);
  // A removed node can still be reused.
  LineNode* last = list.tail;
  LineListRemove(&list, last);
  EXPECT_EQ(LineListAppend(&list, text), last);
}

// A load appends through LineAppend: freed nodes first, then whole growths of the pool, and
// what it leaves of a growth is free for the edits after it.
TEST_F(LineListTest, AppendingInARowUsesFreedNodesThenLeavesTheRestOfItsGrowthFree) {
  char text[] = "x";
  std::vector<LineNode*> nodes;
  for (int i = 0; i < 3; ++i) nodes.push_back(LineListAppend(&list, text));
  LineListRemove(&list, nodes[1]);
  LineAppend append = LineListBeginAppend(&list);
  std::vector<LineNode*> appended;
  for (int i = 0; i < 70; ++i) {
    ASSERT_TRUE(LineListAppendNext(&append, text, 1));
    appended.push_back(append.tail);
  }
  LineListEndAppend(&append);
  CheckLinks();
  EXPECT_EQ(list.count, 72);
  EXPECT_EQ(appended[0], nodes[1]);      // the freed node
  EXPECT_EQ(appended[1], nodes[2] + 1);  // then the pool's unused ones, in rising order
  EXPECT_EQ(appended[61], nodes[0] + 63);
  EXPECT_EQ(appended[62], nodes[0] + 64);  // the second growth
  EXPECT_EQ(GlobalSize(list.pool), 128 * sizeof(LineNode));
  // The 56 nodes left of that growth serve later appends, lowest first, before another.
  for (int i = 0; i < 56; ++i) {
    LineNode* node = LineListAppend(&list, text);
    EXPECT_EQ(node, appended[69] + 1 + i);
  }
  EXPECT_EQ(GlobalSize(list.pool), 128 * sizeof(LineNode));
  EXPECT_EQ(list.freeNodes, nullptr);
  // A growth that fails stops the appending and leaves the list whole.
  append = LineListBeginAppend(&list);
  TestFaultAllocFails(true);
  EXPECT_FALSE(LineListAppendNext(&append, text, 1));
  LineListEndAppend(&append);
  EXPECT_EQ(list.count, 128);
  CheckLinks();
  EXPECT_NE(LineListAppend(&list, text), nullptr);
  CheckLinks();
}

TEST_F(LineListTest, LineListAtCountsFromTheHeadAndStopsAtTheEnd) {
  for (WORD i : {0, 1, 100}) EXPECT_EQ(LineListAt(&list, i), nullptr);
  std::vector<LineNode*> nodes;
  char text[] = "t";
  for (int i = 0; i < 5; ++i) nodes.push_back(LineListAppend(&list, text));
  for (WORD i = 0; i < 5; ++i) EXPECT_EQ(LineListAt(&list, i), nodes[i]);
  EXPECT_EQ(LineListAt(&list, 5), nullptr);
  EXPECT_EQ(LineListAt(&list, 0xFFFF), nullptr);
}

TEST_F(LineListTest, LineListAtPassesOverNodesWithoutText) {
  std::vector<LineNode*> nodes;
  std::vector<std::string> texts = {"zero", "one", "two", "three"};
  for (const auto& t : texts) nodes.push_back(LineListAppend(&list, NewText(t)));
  LineListReleaseText(&list, nodes[1]);
  EXPECT_EQ(LineListAt(&list, 0), nodes[0]);
  EXPECT_EQ(LineListAt(&list, 1), nodes[1]);  // reached, though it has no text
  EXPECT_EQ(LineListAt(&list, 2), nodes[3]);  // the node without text is passed over
  EXPECT_EQ(LineListAt(&list, 3), nullptr);
}

// Look-ups in any order, with runs of nodes without text among them, give what a walk
// from the head gives, also after the list changes between them.
TEST_F(LineListTest, LineListAtInAnyOrderAgreesWithAWalkFromTheHead) {
  auto walk = [this](WORD index) {
    LineNode* node = list.head;
    for (WORD i = 0; i < index; ++i) {
      while (node != nullptr && node->text == nullptr) node = node->next;
      if (node == nullptr) return static_cast<LineNode*>(nullptr);
      node = node->next;
    }
    return node;
  };
  std::vector<LineNode*> nodes;
  for (int i = 0; i < 300; ++i) nodes.push_back(LineListAppend(&list, NewText("t")));
  const std::vector<WORD> order = {0,   1,   2,   3,   290, 289, 150, 149, 148, 147, 146, 10,
                                    9,   1,   0,   200, 201, 45,  46,  47,  48,  260, 261, 262,
                                    263, 264, 265, 266, 267, 268, 269, 270, 296, 297, 400, 5};
  for (WORD index : order) EXPECT_EQ(LineListAt(&list, index), walk(index)) << index;
  for (int i : {0, 1, 2, 50, 51, 52, 53, 150, 298, 299}) LineListReleaseText(&list, nodes[i]);
  for (WORD index : order) EXPECT_EQ(LineListAt(&list, index), walk(index)) << index;
  LineListRemove(&list, nodes[100]);
  LineListInsertBefore(&list, nodes[20], NewText("u"));
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    EXPECT_EQ(LineListAt(&list, *it), walk(*it)) << *it;
  LineListSetText(&list, nodes[150], NewText("v"));  // its storage replaced, as an edit does
  LineListReleaseText(&list, nodes[151]);
  for (WORD index : order) EXPECT_EQ(LineListAt(&list, index), walk(index)) << index;
}

TEST_F(LineListTest, ArenaGrowsAtItsEndWithoutMovingTexts) {
  std::vector<LPSTR> texts;
  for (int i = 0; i < 200; ++i) {
    std::string s(300, static_cast<char>('a' + i % 26));
    texts.push_back(NewText(s));
    if (i > 0) {
      EXPECT_EQ(texts[i], texts[i - 1] + 301);
    }
  }
  EXPECT_EQ(GlobalSize(list.arena), 200u * 301);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(std::string(texts[i]), std::string(300, static_cast<char>('a' + i % 26)));
  }
  // Length 0 with nothing free takes one byte, zero-filled.
  LPSTR empty = nullptr;
  EXPECT_EQ(LineListAllocText(&list, 0, &empty), 0u);
  EXPECT_EQ(empty, texts.back() + 301);
  EXPECT_EQ(*empty, 0);
  EXPECT_EQ(GlobalSize(list.arena), 200u * 301 + 1);
}

TEST_F(LineListTest, FirstFitHandsOutTheWholeBlock) {
  // Free blocks, first to last: capacity 40, 100, 30 (released in reverse).
  std::string big(100, 'b');
  std::string mid(40, 'm');
  std::string small(30, 's');
  char keep[] = "keep";
  LineNode* n30 = LineListAppend(&list, NewText(small));
  LineNode* n100 = LineListAppend(&list, NewText(big));
  LineNode* n40 = LineListAppend(&list, NewText(mid));
  LineListAppend(&list, keep);
  LPSTR at30 = n30->text;
  LPSTR at100 = n100->text;
  LPSTR at40 = n40->text;
  LineListReleaseText(&list, n30);
  LineListReleaseText(&list, n100);
  LineListReleaseText(&list, n40);
  EXPECT_EQ(n30->text, nullptr);
  DWORD arenaSize = GlobalSize(list.arena);

  LPSTR got = nullptr;
  // 35 fits 40 (first) although 100 is larger: first fit, not best fit.
  EXPECT_EQ(LineListAllocText(&list, 35, &got), 0u);
  EXPECT_EQ(got, at40);
  // 31: the 100 block is first now and is handed out whole.
  EXPECT_EQ(LineListAllocText(&list, 31, &got), 0u);
  EXPECT_EQ(got, at100);
  // The rest of the 100-byte block was not split off: 20 takes the 30 block.
  EXPECT_EQ(LineListAllocText(&list, 20, &got), 0u);
  EXPECT_EQ(got, at30);
  EXPECT_EQ(list.freeText, nullptr);
  EXPECT_EQ(GlobalSize(list.arena), arenaSize);
  // Nothing free: the arena grows.
  EXPECT_EQ(LineListAllocText(&list, 0, &got), 0u);
  EXPECT_EQ(GlobalSize(list.arena), arenaSize + 1);
}

TEST_F(LineListTest, FreeListUnlinksFromTheMiddle) {
  // Capacities 30, 40, 50; released so that the free list reads 30, 50, 40.
  std::vector<LineNode*> nodes;
  std::vector<LPSTR> at;
  for (int i = 0; i < 3; ++i) {
    nodes.push_back(LineListAppend(&list, NewText(std::string(30 + 10 * i, 'x'))));
    at.push_back(nodes.back()->text);
  }
  for (int i : {1, 2, 0}) LineListReleaseText(&list, nodes[i]);
  LPSTR got = nullptr;
  EXPECT_EQ(LineListAllocText(&list, 45, &got), 0u);
  EXPECT_EQ(got, at[2]);
  EXPECT_EQ(list.freeText->next->prev, list.freeText);  // 30 and 40 linked both ways
  EXPECT_EQ(LineListAllocText(&list, 35, &got), 0u);
  EXPECT_EQ(got, at[1]);
  EXPECT_EQ(LineListAllocText(&list, 0, &got), 0u);
  EXPECT_EQ(got, at[0]);
  EXPECT_EQ(list.freeText, nullptr);
}

TEST_F(LineListTest, SmallStorageIsAbandoned) {
  const short header = sizeof(FreeTextBlock);
  LineNode* tooSmall = LineListAppend(&list, NewText(std::string(header - 2, 's')));
  LineNode* justFits = LineListAppend(&list, NewText(std::string(header - 1, 'f')));
  LPSTR fitsAt = justFits->text;
  LineListReleaseText(&list, tooSmall);
  EXPECT_EQ(tooSmall->text, nullptr);
  EXPECT_EQ(list.freeText, nullptr);
  LineListReleaseText(&list, justFits);
  EXPECT_EQ(reinterpret_cast<LPSTR>(list.freeText), fitsAt);
  EXPECT_EQ(list.freeText->capacity, header - 1);
  EXPECT_EQ(list.freeText->prev, nullptr);
}

TEST_F(LineListTest, ArenaGrowthFailureKeepsEverything) {
  LPSTR first = NewText("first");
  DWORD size = GlobalSize(list.arena);
  LPSTR got = first;
  TestFaultAllocFails(true);
  EXPECT_EQ(LineListAllocText(&list, 10, &got), 204u);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(GlobalSize(list.arena), size);
  EXPECT_STREQ(first, "first");
}

TEST_F(LineListTest, FirstTextWithoutArenaMakesOne) {
  EXPECT_EQ(list.arena, 0);
  TestFaultAllocFails(true);
  LPSTR got = nullptr;
  EXPECT_EQ(LineListAllocText(&list, 3, &got), 204u);
  EXPECT_EQ(list.arena, 0);
  EXPECT_EQ(LineListAllocText(&list, 3, &got), 0u);
  EXPECT_NE(list.arena, 0);
  EXPECT_EQ(got, GlobalLock(list.arena));
  GlobalUnlock(list.arena);
}


// Lines run up to the file limit of 65,535 bytes: lengths past 32,767 are no negative
// numbers anywhere, in the node, the allocation or the free list.
class LongTextLength : public LineListTest, public ::testing::WithParamInterface<WORD> {};

TEST_P(LongTextLength, IsKeptWhole) {
  WORD length = GetParam();
  std::string text(length, 'v');
  LineNode* node = LineListAppend(&list, NewText(text));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->capacity, length);
  EXPECT_EQ(std::strlen(node->text), length);
  LPSTR storage = node->text;
  LineListReleaseText(&list, node);
  ASSERT_NE(list.freeText, nullptr);
  EXPECT_EQ(list.freeText->capacity, length);
  LPSTR reused = nullptr;
  EXPECT_EQ(LineListAllocText(&list, length, &reused), 0u);
  EXPECT_EQ(reused, storage);
  // Nothing free is large enough for one more: the arena grows by the whole length.
  DWORD size = GlobalSize(list.arena);
  LPSTR grown = nullptr;
  EXPECT_EQ(LineListAllocText(&list, length, &grown), 0u);
  EXPECT_EQ(GlobalSize(list.arena), size + length + 1);
  EXPECT_EQ(grown, reinterpret_cast<LPSTR>(GlobalLock(list.arena)) + size);
  GlobalUnlock(list.arena);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongTextLength,
                         ::testing::Values(WORD{32767}, WORD{32768}, WORD{40000}, WORD{65535}));

}  // namespace
