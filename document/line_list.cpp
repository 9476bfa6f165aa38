// The line list: node pool, free-node list, text arena and free-text list.
#include "document/line_list.h"

#include <cstring>

#include "support/krnl.h"

namespace {

constexpr UINT MSG_NO_MEMORY = 204;
constexpr UINT MSG_NO_LOCK = 209;

// The blocks never move, so their addresses may be kept once taken.
char* BlockAddress(HGLOBAL block) {
  auto* base = static_cast<char*>(GlobalLock(block));
  if (base != nullptr) GlobalUnlock(block);
  return base;
}

// LINE_POOL_STEP nodes more in the pool, not yet on the free list; null when the pool cannot
// grow. Only while no node is free does the count tell how many nodes the pool holds.
LineNode* GrowPoolRun(LineList* list) {
  DWORD held = list->pool == 0 ? 0 : list->count;
  DWORD nodes = held + LINE_POOL_STEP;
  if (nodes > 0xFFFF) return nullptr;  // more than count could ever tell
  // Not cleared: a node's fields are all written when it is taken, or when it is freed.
  HGLOBAL pool = KrnlReAlloc(list->pool, nodes * sizeof(LineNode), 0);
  if (pool == 0) return nullptr;
  // A block that grew in place is where it was; only a new one needs locking to be found.
  auto* base = pool == list->pool && list->nodes != nullptr
                   ? list->nodes
                   : reinterpret_cast<LineNode*>(BlockAddress(pool));
  if (base == nullptr) return nullptr;
  list->pool = pool;
  list->nodes = base;
  return base + held;
}

// The nodes from first up to end go to the front of the free list, lowest address first.
void FreeRun(LineList* list, LineNode* first, LineNode* end) {
  if (first == end) return;
#pragma GCC unroll 8
  for (LineNode* node = first; node + 1 != end; ++node) node->next = node + 1;
  end[-1].next = list->freeNodes;
  list->freeNodes = first;
}

}  // namespace

bool LineListGrowPool(LineList* list) {
  LineNode* added = GrowPoolRun(list);
  if (added == nullptr) return false;
  FreeRun(list, added, added + LINE_POOL_STEP);
  return true;
}

void LineListEndAppend(LineAppend* append) {
  LineList* list = append->list;
  list->tail = append->tail;
  list->count = append->count;
  list->found = nullptr;
  FreeRun(list, append->next, append->end);
  append->next = append->end = nullptr;
}

bool LineListAppendGrow(LineAppend* append) {
  // Growing reads the count from the record. A free node is used before the pool grows.
  LineListEndAppend(append);
  LineList* list = append->list;
  LineNode* run = list->freeNodes;
  size_t length = 1;
  if (run != nullptr) {
    list->freeNodes = run->next;
  } else {
    run = GrowPoolRun(list);
    if (run == nullptr) return false;
    length = LINE_POOL_STEP;
  }
  append->next = run;
  append->end = run + length;
  return true;
}

void LineListInit(LineList* list) {
  std::memset(list, 0, sizeof *list);
}

void LineListFree(LineList* list) {
  if (list->pool != 0) GlobalFree(list->pool);
  if (list->arena != 0) GlobalFree(list->arena);
}

LineNode* LineListAppend(LineList* list, LPSTR text) {
  return LineListAppendText(list, text, text ? std::strlen(text) : 0);
}

LineNode* LineListInsertBefore(LineList* list, LineNode* node, LPSTR text) {
  if (node == nullptr) return nullptr;
  LineNode* added = LineListNewNode(list, node->prev, node, text, text ? std::strlen(text) : 0);
  if (added == nullptr) return nullptr;
  if (node->prev != nullptr) {
    node->prev->next = added;
  } else {
    list->head = added;
  }
  node->prev = added;
  return added;
}

void LineListRemove(LineList* list, LineNode* node) {
  list->found = nullptr;
  if (node->text == nullptr) --list->textless;
  if (node == list->head) {
    list->head = node->next;
  } else {
    node->prev->next = node->next;
  }
  if (node == list->tail) {
    list->tail = node->prev;
  } else {
    node->next->prev = node->prev;
  }
  node->next = list->freeNodes;
  list->freeNodes = node;
  --list->count;
}

// Each step from the node at i to the one at i + 1 passes nodes without text (they do not
// count) and moves to the next node.
LineNode* LineListAt(LineList* list, WORD index) {
  if (list->textless == 0) {
    // Every node counts: the nearest of the head, the tail and the last place found.
    if (index >= list->count) return nullptr;
    LineNode* node = list->head;
    WORD at = 0;
    if (list->count - 1 - index < index) {
      node = list->tail;
      at = list->count - 1;
    }
    if (list->found != nullptr) {
      const int fromFound = list->foundIndex > index ? list->foundIndex - index
                                                      : index - list->foundIndex;
      if (fromFound < (at > index ? at - index : index - at)) {
        node = list->found;
        at = list->foundIndex;
      }
    }
    for (; at < index; ++at) node = node->next;
    for (; at > index; --at) node = node->prev;
    list->found = node;
    list->foundIndex = index;
    return node;
  }
  LineNode* node = list->head;
  WORD at = 0;
  if (list->found != nullptr && list->foundIndex <= index) {
    node = list->found;
    at = list->foundIndex;
  } else if (list->found != nullptr && list->foundIndex - index < index) {
    // Backwards, undoing steps: the node at i follows the last node with text before the
    // one that the step to i + 1 left from.
    node = list->found;
    at = list->foundIndex;
    while (at > index) {
      LineNode* left = node->prev;
      while (left != nullptr && left->prev != nullptr && left->prev->text == nullptr)
        left = left->prev;
      if (at == 1 || left == nullptr || left->prev == nullptr) {
        node = list->head;
        at = 0;
        break;
      }
      node = left;
      --at;
    }
  }
  for (; at < index; ++at) {
    while (node != nullptr && node->text == nullptr) node = node->next;
    if (node == nullptr) return nullptr;
    node = node->next;
  }
  if (node != nullptr) {
    list->found = node;
    list->foundIndex = index;
  }
  return node;
}

UINT LineListAllocText(LineList* list, WORD length, LPSTR* text) {
  for (FreeTextBlock* block = list->freeText; block != nullptr; block = block->next) {
    if (block->capacity < length) continue;
    if (block->prev != nullptr) {
      block->prev->next = block->next;
    } else {
      list->freeText = block->next;
    }
    if (block->next != nullptr) block->next->prev = block->prev;
    *text = reinterpret_cast<LPSTR>(block);
    return 0;
  }
  DWORD added = DWORD{length} + 1;
  DWORD size = list->arena != 0 ? GlobalSize(list->arena) : 0;
  HGLOBAL arena = KrnlReAlloc(list->arena, size + added, KRNL_ZEROINIT);
  if (arena == 0) {
    *text = nullptr;
    return MSG_NO_MEMORY;
  }
  list->arena = arena;
  char* base = BlockAddress(arena);
  if (base == nullptr) {
    *text = nullptr;
    return MSG_NO_LOCK;
  }
  *text = base + size;
  return 0;
}

void LineListReleaseText(LineList* list, LineNode* node) {
  if (node->text != nullptr && node->capacity + 1 >= static_cast<int>(sizeof(FreeTextBlock))) {
    auto* block = reinterpret_cast<FreeTextBlock*>(node->text);
    block->next = list->freeText;
    block->capacity = node->capacity;
    block->prev = nullptr;
    if (list->freeText != nullptr) list->freeText->prev = block;
    list->freeText = block;
  }
  if (node->text != nullptr) ++list->textless;
  node->text = nullptr;
  list->found = nullptr;
}

void LineListSetText(LineList* list, LineNode* node, LPSTR text) {
  if (node->text == nullptr && text != nullptr) --list->textless;
  if (node->text != nullptr && text == nullptr) ++list->textless;
  node->text = text;
  list->found = nullptr;
}
