/*
 * Hands the primary selection to the current back-end; without one, setting does nothing and
 * reading gives "".
 */
#include "user/primary_selection.h"

#include "backend/backend.h"

namespace wm {

void SetPrimarySelection(const std::string& utf8) {
  if (backend::Backend* b = backend::Current()) b->SetPrimarySelection(utf8);
}

std::string PrimarySelection() {
  backend::Backend* b = backend::Current();
  return b ? b->PrimarySelection() : std::string();
}

}  // namespace wm
