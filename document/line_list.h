// The document in memory: one node per line in file order, texts in one arena that starts
// as the loaded file image. Nodes come from a pool that grows 64 at a time and never moves;
// removed nodes are reused last-freed-first. Released texts go to a first-fit free list.
#pragma once

#include "win/platform.h"

struct LineNode {
  LineNode* next;  // on the free-node list: the next free node
  LineNode* prev;
  LPSTR text;     // 1251, without its line end; null only while its storage is replaced
  WORD capacity;  // characters the storage holds, without the terminating zero
};

// Laid over the first bytes of a released text, which may sit at any address: packed, so
// that no access to it needs alignment.
struct __attribute__((packed)) FreeTextBlock {
  FreeTextBlock* next;
  FreeTextBlock* prev;
  WORD capacity;
};

struct LineList {
  LineNode* head;
  LineNode* tail;
  WORD count;
  LineNode* freeNodes;
  HGLOBAL pool;  // the node pool; 0 until the first node is needed
  FreeTextBlock* freeText;
  HGLOBAL arena;  // the text arena; 0 until a file is loaded or a first text is allocated
  // Where LineListAt last arrived, so that a look-up near it walks from there rather than
  // from the head; null again after any change to the nodes or their texts.
  LineNode* found;
  WORD foundIndex;
  WORD textless;  // nodes whose text is null
  LineNode* nodes;  // the pool's first node, kept: the block never moves
};

constexpr WORD LINE_POOL_STEP = 64;  // nodes added to the pool at a time

void LineListInit(LineList* list);
// Releases the pool and the arena; the record must be initialised again before reuse.
void LineListFree(LineList* list);
// Both give null when the pool cannot grow (out of memory, or the pool would pass 65,535
// nodes, the most that count can tell); the list is then unchanged.
LineNode* LineListAppend(LineList* list, LPSTR text);
// The same for a text whose length is known (a loaded line); inline, as loading calls it
// for every line.
inline LineNode* LineListAppendText(LineList* list, LPSTR text, size_t length);
LineNode* LineListInsertBefore(LineList* list, LineNode* node, LPSTR text);
void LineListRemove(LineList* list, LineNode* node);
LineNode* LineListAt(LineList* list, WORD index);
// Storage for a text of up to length characters and its terminating zero; a line holds at
// most 65,535 characters, the most a file the program opens can have.
// 0, or 204 (the arena cannot grow) or 209 (it cannot be reached); *text is null then.
UINT LineListAllocText(LineList* list, WORD length, LPSTR* text);
void LineListReleaseText(LineList* list, LineNode* node);
// Gives node new storage for its text (after LineListReleaseText).
void LineListSetText(LineList* list, LineNode* node, LPSTR text);

// Adds LINE_POOL_STEP free nodes; false when the pool cannot grow.
bool LineListGrowPool(LineList* list);

// A node from the free list, filled in and counted, but not linked to its neighbours.
inline LineNode* LineListNewNode(LineList* list, LineNode* prev, LineNode* next, LPSTR text,
                                 size_t length) {
  if (list->freeNodes == nullptr && !LineListGrowPool(list)) return nullptr;
  LineNode* node = list->freeNodes;
  list->freeNodes = node->next;
  node->prev = prev;
  node->next = next;
  node->text = text;
  // Capacity is 16 bits; a longer text records less than it holds, never more.
  node->capacity = static_cast<WORD>(length > 0xFFFF ? 0xFFFF : length);
  ++list->count;
  if (text == nullptr) ++list->textless;
  list->found = nullptr;
  return node;
}

// Many lines appended in a row (a load): the end of the list is kept here while they are
// added, so that writing into the texts does not make each step read the record again.
// The nodes come from a run of pool nodes taken whole: a new growth of the pool, or a single
// free node. LineListEndAppend hands it back to the list, with what is left of the run.
struct LineAppend {
  LineList* list;
  LineNode* tail;
  LineNode** link;  // where the next node is to be linked: head, or the tail's next
  LineNode* next;   // the run's next node, up to its end
  LineNode* end;
  WORD count;
};

inline LineAppend LineListBeginAppend(LineList* list) {
  list->found = nullptr;
  LineNode** link = list->tail != nullptr ? &list->tail->next : &list->head;
  return LineAppend{list, list->tail, link, nullptr, nullptr, list->count};
}

void LineListEndAppend(LineAppend* append);
// Gives the appending its next run of nodes; false when the pool cannot grow.
bool LineListAppendGrow(LineAppend* append);

// A text (never null) of length characters, at most 65,535 as in any line of a file the
// program opens, after the last line; false when the pool cannot grow.
inline bool LineListAppendNext(LineAppend* append, LPSTR text, size_t length) {
  if (append->next == append->end) {
    // Growing gets a copy: the appending state itself then never escapes, and a loop that
    // writes into the texts can keep it in registers.
    LineAppend growing = *append;
    if (!LineListAppendGrow(&growing)) return false;
    append->next = growing.next;
    append->end = growing.end;
  }
  LineNode* node = append->next++;
  node->next = nullptr;
  node->prev = append->tail;
  node->text = text;
  node->capacity = static_cast<WORD>(length);
  *append->link = node;
  append->link = &node->next;
  append->tail = node;
  ++append->count;
  return true;
}

inline LineNode* LineListAppendText(LineList* list, LPSTR text, size_t length) {
  LineNode* node = LineListNewNode(list, list->tail, nullptr, text, length);
  if (node == nullptr) return nullptr;
  if (list->tail != nullptr) {
    list->tail->next = node;
  } else {
    list->head = node;
  }
  list->tail = node;
  return node;
}
