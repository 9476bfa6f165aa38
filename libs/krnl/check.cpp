// The check of the support libraries against the program's table of requirements.
#include <mutex>
#include <vector>

#include "support/krnl.h"

namespace {

// Keeps one process-wide list of library version records, seeded with the kernel's own, and
// measures it against a table of requirements. Libraries add themselves through
// KrnlRegisterLibrary; KrnlCheckLibraries looks up each table entry by module name and lets
// KrnlLibraryFits judge it. The list holds bare pointers, so a registered record has to outlive
// the list's use of it.
constexpr SupportLibraryVersion kKernelVersion = {
    "QRVKRNL3", SUPPORT_GENERATION, SUPPORT_MINOR, SUPPORT_REVISION, SUPPORT_BUILD, 0};

struct Libraries {
  std::mutex lock;
  std::vector<const SupportLibraryVersion*> records{&kKernelVersion};
};

Libraries& GetLibraries() {
  // A local static is built on first use, so a registration made during another file's static
  // initialisation finds the list ready.
  static Libraries libraries;
  return libraries;
}

}  // namespace

bool KrnlRegisterLibrary(const SupportLibraryVersion* version) {
  if (version == nullptr || version->module == nullptr) return true;
  Libraries& l = GetLibraries();
  std::lock_guard<std::mutex> guard(l.lock);
  for (auto& record : l.records) {
    if (lstrcmpi(record->module, version->module) == 0) {
      record = version;
      return true;
    }
  }
  l.records.push_back(version);
  return true;
}

const SupportLibraryVersion* KrnlFindLibrary(LPCSTR module) {
  if (module == nullptr) return nullptr;
  Libraries& l = GetLibraries();
  std::lock_guard<std::mutex> guard(l.lock);
  for (const auto* record : l.records) {
    if (lstrcmpi(record->module, module) == 0) return record;
  }
  return nullptr;
}

bool KrnlLibraryFits(const SupportLibraryVersion* version, const RequiredLibrary* entry) {
  if (version == nullptr || entry == nullptr) return false;
  if (version->generation != entry->generation) return false;
  // A newer minor fits at once, whatever its revision, build or features; equal minors go on to
  // the checks below.
  if (version->minor != entry->minor) return version->minor > entry->minor;
  if (version->revision < entry->revision) return false;
  if (version->build < entry->build) return false;
  return (version->features & entry->features) == entry->features;
}

int KrnlCheckLibraries(WORD reserved, WORD count, const RequiredLibrary* table) {
  if (reserved != 0 || (count > 0 && table == nullptr)) return -1;
  for (WORD i = 0; i < count; ++i) {
    if (!KrnlLibraryFits(KrnlFindLibrary(table[i].module), &table[i])) return -1;
  }
  return count;
}
