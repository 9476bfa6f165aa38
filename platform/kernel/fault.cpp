// Fault injection for the tests: each armed fault is taken by the next call it concerns.
#include "kernel/fault.h"

#include <atomic>

#include "win/kernel.h"

namespace {
std::atomic<int> shortWrite{-1};
std::atomic<bool> renameFails{false};
std::atomic<bool> allocFails{false};
}  // namespace

void TestFaultShortWrite(int bytesWritten) {
  shortWrite = bytesWritten;
}
void TestFaultRenameFails(bool fail) {
  renameFails = fail;
}
void TestFaultAllocFails(bool fail) {
  allocFails = fail;
}

bool TakeAllocFault() {
  return allocFails.exchange(false);
}
bool TakeRenameFault() {
  return renameFails.exchange(false);
}
int TakeShortWriteFault() {
  return shortWrite.exchange(-1);
}
