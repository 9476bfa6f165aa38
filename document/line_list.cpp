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

bool GrowPool(LineList* list) {
  DWORD held = list->pool == 0 ? 0 : list->count;
  DWORD nodes = held + LINE_POOL_STEP;
  if (nodes > 0xFFFF) return false;  // more than count could ever tell
  HGLOBAL pool = KrnlReAlloc(list->pool, nodes * sizeof(LineNode), KRNL_ZEROINIT);
  if (pool == 0) return false;
  auto* base = reinterpret_cast<LineNode*>(BlockAddress(pool));
  if (base == nullptr) return false;
  list->pool = pool;
  // Lowest address first, the others in rising order.
  LineNode* added = base + held;
  for (WORD i = 0; i + 1 < LINE_POOL_STEP; ++i) added[i].next = &added[i + 1];
  added[LINE_POOL_STEP - 1].next = nullptr;
  list->freeNodes = added;
  return true;
}

LineNode* LineListNewNode(LineList* list, LineNode* prev, LineNode* next, LPSTR text) {
  if (list->freeNodes == nullptr && !GrowPool(list)) return nullptr;
  LineNode* node = list->freeNodes;
  list->freeNodes = node->next;
  node->prev = prev;
  node->next = next;
  node->text = text;
  size_t length = text ? std::strlen(text) : 0;
  // Capacity is 16 bits; a longer text records less than it holds, never more.
  node->capacity = static_cast<WORD>(length > 0xFFFF ? 0xFFFF : length);
  ++list->count;
  return node;
}

}  // namespace

void LineListInit(LineList* list) {
  std::memset(list, 0, sizeof *list);
}

void LineListFree(LineList* list) {
  if (list->pool != 0) GlobalFree(list->pool);
  if (list->arena != 0) GlobalFree(list->arena);
}

LineNode* LineListAppend(LineList* list, LPSTR text) {
  LineNode* node = LineListNewNode(list, list->tail, nullptr, text);
  if (node == nullptr) return nullptr;
  if (list->tail != nullptr) {
    list->tail->next = node;
  } else {
    list->head = node;
  }
  list->tail = node;
  return node;
}

LineNode* LineListInsertBefore(LineList* list, LineNode* node, LPSTR text) {
  if (node == nullptr) return nullptr;
  LineNode* added = LineListNewNode(list, node->prev, node, text);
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

LineNode* LineListAt(LineList* list, WORD index) {
  LineNode* node = list->head;
  for (WORD i = 0; i < index; ++i) {
    while (node != nullptr && node->text == nullptr) node = node->next;
    if (node == nullptr) return nullptr;
    node = node->next;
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
  node->text = nullptr;
}
