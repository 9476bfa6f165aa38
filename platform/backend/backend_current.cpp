// The running back-end.
#include <memory>

#include "backend/backend.h"

namespace backend {
namespace {
// Keeps the running back-end in a static made on first use; SetCurrent stops the old one before
// replacing it.
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> current;
  return current;
}
}  // namespace

Backend* Current() {
  return Slot().get();
}

void SetCurrent(std::unique_ptr<Backend> b) {
  if (Slot()) Slot()->Stop();
  Slot() = std::move(b);
}

}  // namespace backend
