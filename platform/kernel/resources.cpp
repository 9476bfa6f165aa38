// The resource sets of instances, and LoadString over their string tables.
#include "win/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "win/kernel.h"

namespace {

struct Registry {
  std::mutex lock;
  std::map<HINSTANCE, const ResourceSet*> sets;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

bool ResourceNameEquals(LPCSTR a, LPCSTR b) {
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  for (;; ++a, ++b) {
    if (AnsiLowerChar(static_cast<BYTE>(*a)) != AnsiLowerChar(static_cast<BYTE>(*b))) return false;
    if (*a == 0) return true;
  }
}

void SetInstanceResources(HINSTANCE instance, const ResourceSet* resources) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (resources == nullptr) {
    r.sets.erase(instance);
  } else {
    r.sets[instance] = resources;
  }
}

const ResourceSet* GetInstanceResources(HINSTANCE instance) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.sets.find(instance);
  return it == r.sets.end() ? nullptr : it->second;
}

// Copies string id, in 1251, into buffer; at most size - 1 bytes and a zero. The result is
// the number of bytes copied, 0 when there is no such string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  const ResourceSet* set = GetInstanceResources(instance);
  if (set == nullptr || set->strings == nullptr) return 0;
  for (int i = 0; i < set->stringCount; ++i) {
    if (set->strings[i].id != id || set->strings[i].text == nullptr) continue;
    std::string text = AnsiFromUtf8(set->strings[i].text);
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  return 0;
}
