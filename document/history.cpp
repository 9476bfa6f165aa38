// The history: one log of steps in a single block of global memory, which grows in place
// and never moves. Each step is a header, its records and a trailer with its size, so
// that undo walks back and redo walks on from the place between them. Steps before that
// place can be undone, steps after it redone; the oldest steps go when the log passes its
// limit.
#include "document/history.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "document/document.h"
#include "support/krnl.h"

namespace {

constexpr UINT MSG_NO_MEMORY = 204;
constexpr WORD NO_LINE = 0xFFFF;
constexpr WORD FROM_RECORD = 0xFFFF;  // a sort's line that only one of its orders has

enum RecordKind : BYTE {
  RECORD_REPLACE = 1,
  RECORD_INSERT = 2,
  RECORD_REMOVE = 3,
  RECORD_SORT = 4
};
constexpr BYTE STEP_IN_SECTIONS = 1;
constexpr BYTE STEP_SORT = 2;

// size, flags, the header selected before and after a sort
constexpr DWORD HEADER_SIZE = 4 + 1 + 2 + 2;
constexpr DWORD TRAILER_SIZE = 4;
constexpr DWORD LEAST_GROWTH = DWORD{64} << 10;

HGLOBAL LogBlock;
char* Log;
DWORD LogCapacity;
DWORD LogStart;  // the oldest step kept
DWORD DoneEnd;   // the end of the steps that can be undone
DWORD LogEnd;    // the end of the steps that can be redone
DWORD SavedAt;   // the place of the saved state, when it is one the history can reach
bool SavedKnown = true;

int Depth;
bool Held;
bool Written;  // the open step has a header in the log
bool Broken;   // the history was dropped while the step was open: the rest is not recorded
bool StepInSections;
DWORD StepStart;

// The sort under way: the old lines' texts and places, ordered by address.
std::vector<std::pair<LPCSTR, WORD>> SortOld;
WORD SortSection = NO_LINE;
bool SortRecording;

void Put(DWORD at, const void* bytes, DWORD size) {
  if (size > 0) std::memcpy(Log + at, bytes, size);
}
template <class T>
T Get(DWORD at) {
  T value;
  std::memcpy(&value, Log + at, sizeof value);
  return value;
}

void FreeLog() {
  if (LogBlock) GlobalFree(LogBlock);
  LogBlock = 0;
  Log = nullptr;
  LogCapacity = LogStart = DoneEnd = LogEnd = 0;
}

// Memory ran out while a step was recorded: the change goes on, the history goes.
void DropHistory() {
  FreeLog();
  SavedKnown = false;
  Broken = true;
  Written = false;
  SortOld.clear();
  SortRecording = false;
  MessageBeep(0);
}

bool Reserve(DWORD bytes) {
  if (LogEnd + bytes <= LogCapacity) return true;
  DWORD wanted = std::max({LogEnd + bytes, LogCapacity * 2, LEAST_GROWTH});
  HGLOBAL block = KrnlReAlloc(LogBlock, wanted, 0);
  if (block == 0) return false;
  char* base = static_cast<char*>(GlobalLock(block));
  if (base == nullptr) {
    LogBlock = block;
    return false;
  }
  GlobalUnlock(block);
  LogBlock = block;
  Log = base;
  LogCapacity = wanted;
  return true;
}

bool Append(const void* bytes, DWORD size) {
  if (!Reserve(size)) return false;
  Put(LogEnd, bytes, size);
  LogEnd += size;
  return true;
}

bool AppendText(LPCSTR text) {
  size_t length = std::strlen(text);
  WORD shortLength = static_cast<WORD>(length > 0xFFFF ? 0xFFFF : length);
  return Append(&shortLength, 2) && Append(text, shortLength);
}

// The open step's header, written before its first record; what could be redone goes.
bool StartRecording() {
  if (Written) return true;
  LogEnd = DoneEnd;
  if (SavedKnown && SavedAt > DoneEnd) SavedKnown = false;
  StepStart = LogEnd;
  BYTE header[HEADER_SIZE] = {};
  header[4] = StepInSections ? STEP_IN_SECTIONS : 0;
  header[5] = header[6] = header[7] = header[8] = 0xFF;
  if (!Append(header, HEADER_SIZE)) return false;
  Written = true;
  return true;
}

void SyncModified() {
  if (SavedKnown && SavedAt == DoneEnd) {
    ClearDocumentModified();
  } else {
    SetDocumentModified();
  }
}

// The records of the step from start to end (its header and trailer left out).
std::vector<DWORD> Records(DWORD start, DWORD end) {
  std::vector<DWORD> records;
  for (DWORD at = start + HEADER_SIZE; at < end - TRAILER_SIZE;) {
    records.push_back(at);
    BYTE kind = Get<BYTE>(at);
    if (kind == RECORD_SORT) break;  // a sort is the step's only record
    at += 3;
    at += 2 + Get<WORD>(at);
    if (kind == RECORD_REPLACE) at += 2 + Get<WORD>(at);
  }
  return records;
}

// An Add whose new line the cancel took away again changed nothing.
bool ChangesNothing(DWORD start, DWORD end) {
  std::vector<DWORD> records;
  try {
    records = Records(start, end);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return records.size() == 2 && Get<BYTE>(records[0]) == RECORD_INSERT &&
         Get<BYTE>(records[1]) == RECORD_REMOVE &&
         Get<WORD>(records[0] + 1) == Get<WORD>(records[1] + 1);
}

void DropOldest() {
  while (LogEnd - LogStart > HISTORY_LIMIT && LogStart < DoneEnd) {
    DWORD size = Get<DWORD>(LogStart);
    if (SavedKnown && SavedAt <= LogStart) SavedKnown = false;
    LogStart += size;
  }
  // What was dropped is given back once it is half of the log.
  if (LogStart > 0 && LogStart >= (LogEnd - LogStart)) {
    std::memmove(Log, Log + LogStart, LogEnd - LogStart);
    DoneEnd -= LogStart;
    LogEnd -= LogStart;
    if (SavedKnown) SavedAt -= LogStart;
    LogStart = 0;
  }
}

void CommitStep() {
  bool written = Written;
  Written = false;
  if (Broken) {
    // The change happened; only its record is gone.
    Broken = false;
    SyncModified();
    return;
  }
  if (!written) return;
  DWORD size = LogEnd - StepStart + TRAILER_SIZE;
  if (!Reserve(TRAILER_SIZE)) {
    DropHistory();
    Broken = false;
    SyncModified();
    return;
  }
  Put(StepStart, &size, 4);
  Put(LogEnd, &size, 4);
  LogEnd += TRAILER_SIZE;
  if (ChangesNothing(StepStart, LogEnd)) {
    LogEnd = StepStart;
  } else {
    DoneEnd = LogEnd;
    DropOldest();
  }
  SyncModified();
}

template <class Record>
void RecordIn(Record record) {
  bool alone = Depth == 0;
  if (alone) HistoryBeginStep(false);
  if (!Broken && !(StartRecording() && record())) DropHistory();
  if (alone) HistoryEndStep();
}

// ---- Applying ------------------------------------------------------------------------

// Free nodes enough for count more lines, and storage for each text, before anything
// changes: a step is applied whole or not at all.
struct Prepared {
  std::vector<LPSTR> storage;
  size_t next = 0;
};

bool PrepareNodes(LineList* list, size_t count) {
  size_t free = 0;
  for (LineNode* node = list->freeNodes; node && free < count; node = node->next) ++free;
  while (free < count) {
    if (!LineListGrowPool(list)) return false;
    free += LINE_POOL_STEP;
  }
  return true;
}

bool PrepareText(LineList* list, Prepared* prepared, LPCSTR text, WORD length) {
  LPSTR storage = nullptr;
  if (LineListAllocText(list, length, &storage) != 0) return false;
  std::memcpy(storage, text, length);
  storage[length] = '\0';
  prepared->storage.push_back(storage);
  return true;
}

LPSTR NextText(Prepared* prepared) {
  return prepared->storage[prepared->next++];
}

void ReplaceText(LineList* list, WORD index, LPSTR storage) {
  LineNode* node = LineListAt(list, index);
  if (!node) return;
  LineListReleaseText(list, node);
  LineListSetText(list, node, storage);
  node->capacity = static_cast<WORD>(std::strlen(storage));
}

void InsertText(LineList* list, WORD index, LPSTR storage) {
  if (index < list->count) {
    LineListInsertBefore(list, LineListAt(list, index), storage);
  } else {
    LineListAppend(list, storage);
  }
}

void RemoveLine(LineList* list, WORD index) {
  LineNode* node = LineListAt(list, index);
  if (!node) return;
  LineListReleaseText(list, node);
  LineListRemove(list, node);
}

// The texts of a record: for a replacement the old one first.
LPCSTR TextAt(DWORD at, WORD* length) {
  *length = Get<WORD>(at);
  return Log + at + 2;
}

// A sort record: the old order, the new order, then the texts each of them alone has.
struct SortRecord {
  DWORD oldCount, newCount;
  DWORD oldOrder, newOrder;  // where the WORD arrays begin
  DWORD oldTexts, newTexts;  // where the texts of FROM_RECORD entries begin
};

SortRecord ReadSort(DWORD at) {
  SortRecord r{};
  r.oldCount = Get<DWORD>(at + 1);
  r.oldOrder = at + 5;
  r.newCount = Get<DWORD>(r.oldOrder + 2 * r.oldCount);
  r.newOrder = r.oldOrder + 2 * r.oldCount + 4;
  r.oldTexts = r.newOrder + 2 * r.newCount;
  DWORD texts = r.oldTexts;
  for (DWORD i = 0; i < r.oldCount; ++i) {
    if (Get<WORD>(r.oldOrder + 2 * i) == FROM_RECORD) texts += 2 + Get<WORD>(texts);
  }
  r.newTexts = texts;
  return r;
}

// Puts the list into the order of target (count entries, each the place of a line in the
// list as it stands, or FROM_RECORD for a text from texts).
UINT Reorder(LineList* list, DWORD sourceCount, DWORD order, DWORD count, DWORD texts) {
  if (list->count != sourceCount) return MSG_NO_MEMORY;
  std::vector<LineNode*> source;
  std::vector<LineNode*> target;
  std::vector<bool> used;
  Prepared prepared;
  try {
    source.reserve(sourceCount);
    target.reserve(count);
    used.assign(sourceCount, false);
    size_t fresh = 0;
    for (DWORD i = 0, at = texts; i < count; ++i) {
      WORD from = Get<WORD>(order + 2 * i);
      if (from != FROM_RECORD) {
        // Each line of the list goes to one place.
        if (from >= sourceCount || used[from]) return MSG_NO_MEMORY;
        used[from] = true;
        continue;
      }
      WORD length = 0;
      LPCSTR text = TextAt(at, &length);
      if (!PrepareText(list, &prepared, text, length)) return MSG_NO_MEMORY;
      at += 2 + length;
      ++fresh;
    }
    if (!PrepareNodes(list, fresh)) return MSG_NO_MEMORY;
  } catch (const std::bad_alloc&) {
    return MSG_NO_MEMORY;
  }
  used.assign(sourceCount, false);
  for (LineNode* node = list->head; node; node = node->next) source.push_back(node);
  for (DWORD i = 0; i < count; ++i) {
    WORD from = Get<WORD>(order + 2 * i);
    if (from != FROM_RECORD) {
      used[from] = true;
      target.push_back(source[from]);
    } else {
      LPSTR text = NextText(&prepared);
      target.push_back(LineListNewNode(list, nullptr, nullptr, text, std::strlen(text)));
    }
  }
  for (DWORD j = 0; j < sourceCount; ++j) {
    if (used[j]) continue;
    LineListReleaseText(list, source[j]);
    LineListRemove(list, source[j]);
  }
  LineNode* previous = nullptr;
  for (LineNode* node : target) {
    node->prev = previous;
    if (previous) previous->next = node;
    previous = node;
  }
  list->head = target.empty() ? nullptr : target.front();
  list->tail = previous;
  if (previous) previous->next = nullptr;
  list->found = nullptr;
  return 0;
}

// Applies the step from start to end backwards (undo) or forwards (redo).
UINT ApplyStep(LineList* list, DWORD start, DWORD end, bool undo, HistoryPlace* place) {
  BYTE flags = Get<BYTE>(start + 4);
  place->inSections = (flags & STEP_IN_SECTIONS) != 0;
  place->sorted = false;
  place->removed = false;
  place->line = NO_LINE;
  std::vector<DWORD> records;
  try {
    records = Records(start, end);
  } catch (const std::bad_alloc&) {
    return MSG_NO_MEMORY;
  }
  if (records.empty()) return 0;
  if (Get<BYTE>(records[0]) == RECORD_SORT) {
    SortRecord r = ReadSort(records[0]);
    UINT result = undo ? Reorder(list, r.newCount, r.oldOrder, r.oldCount, r.oldTexts)
                       : Reorder(list, r.oldCount, r.newOrder, r.newCount, r.newTexts);
    place->sorted = true;
    place->inSections = true;
    place->line = Get<WORD>(start + (undo ? 5 : 7));
    return result;
  }

  // Storage for every text the step writes, and nodes for every line it puts back.
  Prepared prepared;
  try {
    size_t inserts = 0;
    for (size_t k = 0; k < records.size(); ++k) {
      DWORD at = records[undo ? records.size() - 1 - k : k];
      BYTE kind = Get<BYTE>(at);
      WORD length = 0;
      LPCSTR text = TextAt(at + 3, &length);
      if (kind == RECORD_REPLACE && !undo) text = TextAt(at + 3 + 2 + length, &length);
      bool writes = kind == RECORD_REPLACE || (kind == RECORD_INSERT) != undo;
      if (!writes) continue;
      if (kind != RECORD_REPLACE) ++inserts;
      if (!PrepareText(list, &prepared, text, length)) return MSG_NO_MEMORY;
    }
    if (!PrepareNodes(list, inserts)) return MSG_NO_MEMORY;
  } catch (const std::bad_alloc&) {
    return MSG_NO_MEMORY;
  }

  WORD least = NO_LINE;
  for (size_t k = 0; k < records.size(); ++k) {
    DWORD at = records[undo ? records.size() - 1 - k : k];
    BYTE kind = Get<BYTE>(at);
    WORD index = Get<WORD>(at + 1);
    if (index < least || (undo && index == least)) {
      // Undoing, the first record at the lowest place tells what the step did there.
      least = index;
      place->removed = undo ? kind == RECORD_INSERT : kind == RECORD_REMOVE;
    }
    if (kind == RECORD_REPLACE) {
      ReplaceText(list, index, NextText(&prepared));
    } else if ((kind == RECORD_INSERT) != undo) {
      InsertText(list, index, NextText(&prepared));
    } else {
      RemoveLine(list, index);
    }
  }
  place->line = least;
  return 0;
}

}  // namespace

void HistoryClear() {
  FreeLog();
  SavedAt = 0;
  SavedKnown = true;
  Depth = 0;
  Held = Written = Broken = false;
  SortOld.clear();
  SortRecording = false;
}

void HistorySaved() {
  SavedAt = DoneEnd;
  SavedKnown = true;
}

void HistoryBeginStep(bool inSections) {
  if (Depth++ == 0) {
    StepInSections = inSections;
    Written = false;
    Broken = false;
  }
}

void HistoryEndStep() {
  if (Depth == 0) return;
  if (--Depth == 0) CommitStep();
}

void HistoryHoldStep() {
  if (Depth == 0 || Held) return;
  Held = true;
  ++Depth;
}

void HistoryReleaseStep() {
  if (!Held) return;
  Held = false;
  HistoryEndStep();
}

void HistoryReplaced(WORD index, LPCSTR oldText, LPCSTR newText) {
  RecordIn([&] {
    BYTE kind = RECORD_REPLACE;
    return Append(&kind, 1) && Append(&index, 2) && AppendText(oldText) && AppendText(newText);
  });
}

void HistoryInserted(WORD index, LPCSTR text) {
  RecordIn([&] {
    BYTE kind = RECORD_INSERT;
    return Append(&kind, 1) && Append(&index, 2) && AppendText(text);
  });
}

void HistoryRemoved(WORD index, LPCSTR text) {
  RecordIn([&] {
    BYTE kind = RECORD_REMOVE;
    return Append(&kind, 1) && Append(&index, 2) && AppendText(text);
  });
}

void HistoryBeginSort(const LineList* list, WORD sectionLine) {
  SortSection = sectionLine;
  SortRecording = true;
  try {
    SortOld.clear();
    SortOld.reserve(list->count);
    WORD index = 0;
    for (LineNode* node = list->head; node; node = node->next)
      SortOld.emplace_back(node->text, index++);
    std::sort(SortOld.begin(), SortOld.end());
  } catch (const std::bad_alloc&) {
    SortOld.clear();
    SortRecording = false;
    HistoryBeginStep(true);
    DropHistory();
    HistoryEndStep();
  }
}

void HistoryCancelSort() {
  SortOld.clear();
  SortRecording = false;
}

void HistoryEndSort(const LineList* list) {
  if (!SortRecording) {
    // The history went while the sort was prepared; the sort still counts as a change.
    SyncModified();
    return;
  }
  SortRecording = false;
  HistoryBeginStep(true);
  try {
    const DWORD oldCount = static_cast<DWORD>(SortOld.size());
    std::vector<WORD> oldOrder(oldCount, FROM_RECORD);
    std::vector<WORD> newOrder;
    std::vector<bool> used(oldCount, false);
    std::vector<LPCSTR> added;
    newOrder.reserve(list->count);
    WORD index = 0;
    for (LineNode* node = list->head; node; node = node->next, ++index) {
      auto found = std::lower_bound(SortOld.begin(), SortOld.end(),
                                    std::make_pair(static_cast<LPCSTR>(node->text), WORD{0}));
      DWORD from = FROM_RECORD;
      for (; found != SortOld.end() && found->first == node->text; ++found) {
        if (!used[found->second]) {
          from = found->second;
          break;
        }
      }
      if (from == FROM_RECORD) {
        newOrder.push_back(FROM_RECORD);
        added.push_back(node->text);
      } else {
        used[from] = true;
        oldOrder[from] = index;
        newOrder.push_back(static_cast<WORD>(from));
      }
    }
    // The old texts by place, for the lines the sort dropped.
    std::vector<LPCSTR> oldTexts(oldCount);
    for (const auto& [text, place] : SortOld) oldTexts[place] = text;
    WORD sectionAfter =
        SortSection != NO_LINE && SortSection < oldCount ? oldOrder[SortSection] : NO_LINE;
    const DWORD newCount = static_cast<DWORD>(newOrder.size());
    BYTE kind = RECORD_SORT;
    bool ok = StartRecording() && Append(&kind, 1) && Append(&oldCount, 4) &&
              Append(oldOrder.data(), 2 * oldCount) && Append(&newCount, 4) &&
              Append(newOrder.data(), 2 * newCount);
    for (DWORD i = 0; ok && i < oldCount; ++i) {
      if (oldOrder[i] == FROM_RECORD) ok = AppendText(oldTexts[i]);
    }
    for (size_t i = 0; ok && i < added.size(); ++i) ok = AppendText(added[i]);
    if (ok) {
      Log[StepStart + 4] |= STEP_SORT;
      Put(StepStart + 5, &SortSection, 2);
      Put(StepStart + 7, &sectionAfter, 2);
    } else if (!Broken) {
      DropHistory();
    }
  } catch (const std::bad_alloc&) {
    if (!Broken) DropHistory();
  }
  SortOld.clear();
  SortOld.shrink_to_fit();
  HistoryEndStep();
}

bool HistoryCanUndo() {
  return Depth == 0 && DoneEnd > LogStart;
}
bool HistoryCanRedo() {
  return Depth == 0 && LogEnd > DoneEnd;
}

UINT HistoryUndo(LineList* list, HistoryPlace* place) {
  if (!HistoryCanUndo()) return 1;
  DWORD size = Get<DWORD>(DoneEnd - TRAILER_SIZE);
  DWORD start = DoneEnd - size;
  UINT result = ApplyStep(list, start, DoneEnd, true, place);
  if (result) return result;
  DoneEnd = start;
  SyncModified();
  return 0;
}

UINT HistoryRedo(LineList* list, HistoryPlace* place) {
  if (!HistoryCanRedo()) return 1;
  DWORD size = Get<DWORD>(DoneEnd);
  UINT result = ApplyStep(list, DoneEnd, DoneEnd + size, false, place);
  if (result) return result;
  DoneEnd += size;
  SyncModified();
  return 0;
}

DWORD HistoryBytes() {
  return LogEnd - LogStart;
}

DWORD HistoryUndoSteps() {
  DWORD steps = 0;
  for (DWORD at = LogStart; at < DoneEnd; at += Get<DWORD>(at)) ++steps;
  return steps;
}
