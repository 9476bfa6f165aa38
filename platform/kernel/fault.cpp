// Fault injection for the tests: each armed fault is taken by the next call it concerns.
#include "kernel/fault.h"

#include <atomic>

#include "win/kernel.h"

namespace {
std::atomic<int> shortWrite{-1};
std::atomic<bool> renameFails{false};
std::atomic<bool> allocFails{false};
std::atomic<long> rewriteStops{-1};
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
void TestFaultRewriteStops(long bytesWritten) {
  rewriteStops = bytesWritten;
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
long TakeRewriteFault() {
  return rewriteStops.exchange(-1);
}
