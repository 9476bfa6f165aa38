// The program's sort gives exactly the order of the slow sort, on many random documents
// with every kind of line, keys equal but for case, and blanks in front of keys.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/line_list.h"
#include "document/sort.h"
#include "tests/document/sort_reference.h"
#include "win/platform.h"

namespace {

// Texts in the arena, in order.
void Fill(LineList* list, const std::vector<std::string>& lines) {
  LineListInit(list);
  for (const std::string& line : lines) {
    LPSTR text = nullptr;
    ASSERT_EQ(LineListAllocText(list, static_cast<short>(line.size()), &text), 0u);
    std::memcpy(text, line.c_str(), line.size() + 1);
    ASSERT_NE(LineListAppend(list, text), nullptr);
  }
}

std::vector<std::string> Texts(const LineList& list) {
  std::vector<std::string> out;
  for (LineNode* n = list.head; n; n = n->next) out.push_back(n->text);
  return out;
}

std::vector<std::string> RandomDocument(std::mt19937* random, int longest) {
  // Few distinct names, so that equal keys and keys equal but for case are common.
  static const std::vector<std::string> names = {"a", "A", "b", "B", "ab", "\xE0", "\xC0", "a b"};
  static const std::vector<std::string> shapes = {
      "[%]",  "  [%]", ";[%]",  "; [%]",      "[%] ; note", "%=1",  "%=2",
      " %=1", ";%=1",  "; %=2", "; remark %", ";remark",    "",     "   ",
      ";",    " ; ",   "=%",    "[%",         "%",          "\t%=3"};
  std::uniform_int_distribution<size_t> pickName(0, names.size() - 1);
  std::uniform_int_distribution<size_t> pickShape(0, shapes.size() - 1);
  std::uniform_int_distribution<int> pickLength(0, longest);
  std::vector<std::string> lines(static_cast<size_t>(pickLength(*random)));
  for (std::string& line : lines) {
    line = shapes[pickShape(*random)];
    size_t at = line.find('%');
    if (at != std::string::npos) line.replace(at, 1, names[pickName(*random)]);
  }
  return lines;
}

TEST(SortOrder, TheStableSortGivesTheOrderOfPlacingLineByLine) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> lines = RandomDocument(&random, round % 50 == 0 ? 400 : 60);
    LineList fast, slow;
    Fill(&fast, lines);
    Fill(&slow, lines);
    ASSERT_EQ(SortLineList(&fast), 0u);
    ASSERT_EQ(InsertionSortLineList(&slow), 0u);
    ASSERT_EQ(Texts(fast), Texts(slow)) << "round " << round;
    EXPECT_EQ(fast.count, slow.count);
    LineListFree(&fast);
    LineListFree(&slow);
  }
}

// Both hand the arena over: the sorted nodes point at the very bytes that were loaded.
TEST(SortOrder, TextsAreNotCopied) {
  LineList list;
  Fill(&list, {"[b]", "x=1", "[a]", "y=2"});
  std::vector<LPSTR> before;
  for (LineNode* n = list.head; n; n = n->next) before.push_back(n->text);
  HGLOBAL arena = list.arena;
  ASSERT_EQ(SortLineList(&list), 0u);
  EXPECT_EQ(list.arena, arena);
  std::vector<LPSTR> after;
  for (LineNode* n = list.head; n; n = n->next) after.push_back(n->text);
  EXPECT_EQ(after, (std::vector<LPSTR>{before[2], before[3], before[0], before[1]}));
  EXPECT_EQ(list.freeText, nullptr);
  LineListFree(&list);
}

}  // namespace

namespace {

// Without memory for the sorted list the document stays exactly as it was.
TEST(SortOrder, NoMemoryLeavesTheDocumentAsItWas) {
  std::vector<std::string> lines = {"[b]", "", "y=2", "x=1", "[a]", "z=3"};
  LineList list;
  Fill(&list, lines);
  LineNode* head = list.head;
  TestFaultAllocFails(true);
  EXPECT_EQ(SortLineList(&list), 204u);
  TestFaultAllocFails(false);
  EXPECT_EQ(Texts(list), lines);
  EXPECT_EQ(list.head, head);
  EXPECT_EQ(list.count, lines.size());
  LineListFree(&list);
}

}  // namespace
