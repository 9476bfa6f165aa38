// The document's history on its own: steps undone and redone on a line list, its bound in
// memory, and the record of a sort.
#include "document/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/line_list.h"
#include "document/sort.h"

namespace {

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LineListInit(&list);
    HistoryClear();
  }
  void TearDown() override {
    HistoryClear();
    LineListFree(&list);
  }

  LPSTR NewText(const std::string& s) {
    LPSTR text = nullptr;
    EXPECT_EQ(LineListAllocText(&list, static_cast<WORD>(s.size()), &text), 0u);
    std::memcpy(text, s.c_str(), s.size() + 1);
    return text;
  }
  void Fill(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ASSERT_NE(LineListAppend(&list, NewText(line)), nullptr);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (LineNode* n = list.head; n; n = n->next) out.push_back(n->text);
    return out;
  }

  // The changes as the line operations make them: recorded, then done.
  void Replace(WORD index, const std::string& text) {
    LineNode* node = LineListAt(&list, index);
    HistoryReplaced(index, node->text, text.c_str());
    LPSTR storage = NewText(text);
    LineListReleaseText(&list, node);
    LineListSetText(&list, node, storage);
    node->capacity = static_cast<WORD>(text.size());
  }
  void Insert(WORD index, const std::string& text) {
    LPSTR storage = NewText(text);
    if (index < list.count) {
      LineListInsertBefore(&list, LineListAt(&list, index), storage);
    } else {
      LineListAppend(&list, storage);
    }
    HistoryInserted(index, storage);
  }
  void Remove(WORD index) {
    LineNode* node = LineListAt(&list, index);
    HistoryRemoved(index, node->text);
    LineListReleaseText(&list, node);
    LineListRemove(&list, node);
  }

  UINT Undo() {
    HistoryPlace place;
    return HistoryUndo(&list, &place);
  }
  UINT Redo() {
    HistoryPlace place;
    return HistoryRedo(&list, &place);
  }

  LineList list;
};

TEST_F(HistoryTest, StepsOfSeveralChangesGoBackAndOnWhole) {
  Fill({"[a]", "x=1", "y=2", "[b]", "z=3"});
  std::vector<std::vector<std::string>> states = {Texts()};
  // A section's delete: its lines from the last, then its header.
  HistoryBeginStep(true);
  Remove(2);
  Remove(1);
  Remove(0);
  HistoryEndStep();
  states.push_back(Texts());
  // An Add and the edit that fills it, held open between them.
  HistoryBeginStep(false);
  Insert(2, "");
  HistoryHoldStep();
  HistoryEndStep();
  EXPECT_FALSE(HistoryCanUndo());  // the step is still open
  Replace(2, "w=4");
  HistoryReleaseStep();
  states.push_back(Texts());
  Replace(0, ";[b]");
  states.push_back(Texts());
  ASSERT_EQ(HistoryUndoSteps(), 3u);
  EXPECT_EQ(states.back(), (std::vector<std::string>{";[b]", "z=3", "w=4"}));

  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_EQ(Undo(), 0u);
    EXPECT_EQ(Texts(), states[i - 1]);
  }
  EXPECT_EQ(Undo(), 1u);  // nothing more
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_EQ(Redo(), 0u);
    EXPECT_EQ(Texts(), states[i]);
  }
  EXPECT_EQ(Redo(), 1u);
}

TEST_F(HistoryTest, ThePlaceTellsWhereToShowTheStep) {
  Fill({"[a]", "x=1", "y=2"});
  Remove(1);
  HistoryPlace place;
  ASSERT_EQ(HistoryUndo(&list, &place), 0u);
  EXPECT_EQ(place.line, 1);
  EXPECT_FALSE(place.removed);
  EXPECT_FALSE(place.inSections);
  ASSERT_EQ(HistoryRedo(&list, &place), 0u);
  EXPECT_EQ(place.line, 1);
  EXPECT_TRUE(place.removed);
}

TEST_F(HistoryTest, KeepsManyStepsWithinItsBoundAndDropsTheOldestFirst) {
  Fill({"[a]", "x=0"});
  for (int i = 1; i <= 1000; ++i) Replace(1, "x=" + std::to_string(i));
  EXPECT_EQ(HistoryUndoSteps(), 1000u);

  // Steps of the longest lines: the oldest go, the history stays within its bound.
  const std::string longest(0xFFFF - 2, 'v');
  for (int i = 0; i < 200; ++i) Replace(1, std::to_string(i % 10) + "=" + longest);
  EXPECT_LE(HistoryBytes(), HISTORY_LIMIT);
  DWORD kept = HistoryUndoSteps();
  EXPECT_GE(kept, HISTORY_LIMIT / (2 * 0x10000) - 1);
  EXPECT_LT(kept, 200u);
  for (DWORD i = 0; i < kept; ++i) ASSERT_EQ(Undo(), 0u);
  EXPECT_FALSE(HistoryCanUndo());
  // Back to the oldest step kept, not to the first one made.
  EXPECT_EQ(Texts()[1], std::to_string((200 - kept - 1) % 10) + "=" + longest);
}

TEST_F(HistoryTest, ANewStepAfterUndoingForgetsTheRedo) {
  Fill({"[a]", "x=1"});
  Replace(1, "x=2");
  ASSERT_EQ(Undo(), 0u);
  EXPECT_TRUE(HistoryCanRedo());
  Replace(1, "x=3");
  EXPECT_FALSE(HistoryCanRedo());
  ASSERT_EQ(Undo(), 0u);
  EXPECT_EQ(Texts()[1], "x=1");
}

TEST_F(HistoryTest, NoMemoryForTheRecordDropsTheHistory) {
  Fill({"[a]", "x=1", "y=2"});
  TestFaultAllocFails(true);
  Remove(1);
  TestFaultAllocFails(false);
  EXPECT_FALSE(HistoryCanUndo());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"[a]", "y=2"}));
  Remove(1);
  ASSERT_EQ(Undo(), 0u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"[a]", "y=2"}));
}

// A sort's record brings back the old order with every line it dropped, and the new one.
TEST_F(HistoryTest, ASortIsUndoneToTheOldLinesAndRedoneToTheSorted) {
  std::mt19937 random(29);
  static const std::vector<std::string> shapes = {"[b]", "[a]", ";[c]", "k=1", "a=2", "; note",
                                                  "",    "  ",  ";",    "z=0", "=v",  "[a]"};
  for (int round = 0; round < 50; ++round) {
    LineListFree(&list);
    LineListInit(&list);
    HistoryClear();
    std::vector<std::string> lines(random() % 40);
    for (std::string& line : lines) line = shapes[random() % shapes.size()];
    Fill(lines);
    HistoryBeginSort(&list, 0xFFFF);
    ASSERT_EQ(SortLineList(&list), 0u);
    HistoryEndSort(&list);
    std::vector<std::string> sorted = Texts();
    ASSERT_EQ(Undo(), 0u);
    EXPECT_EQ(Texts(), lines) << round;
    ASSERT_EQ(Redo(), 0u);
    EXPECT_EQ(Texts(), sorted) << round;
    EXPECT_EQ(list.count, sorted.size());
  }
}

}  // namespace
