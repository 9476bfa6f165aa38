// Fault injection for the tests: each armed fault is taken by the next call it concerns.
#include "kernel/fault.h"

#include <signal.h>

#include <atomic>

#include "win/kernel.h"

namespace {
std::atomic<int> shortWrite{-1};
std::atomic<bool> renameFails{false};
std::atomic<bool> allocFails{false};
std::atomic<long> rewriteStops{-1};
std::atomic<int> rewritesStopped{0};
std::atomic<int> stopPoint{TEST_STOP_NONE};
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
void TestFaultRewriteStops(long bytesWritten, int rewrites) {
  rewriteStops = bytesWritten;
  rewritesStopped = bytesWritten < 0 ? 0 : rewrites;
}

void TestFaultStopAt(TestStopPoint point) {
  stopPoint = point;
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
  if (rewritesStopped <= 0) return -1;
  return --rewritesStopped > 0 ? rewriteStops.load() : rewriteStops.exchange(-1);
}

void StopIfArmed(TestStopPoint point) {
  int armed = point;
  if (point != TEST_STOP_NONE && stopPoint.compare_exchange_strong(armed, TEST_STOP_NONE)) {
    raise(SIGSTOP);
  }
}

bool StopArmed(TestStopPoint point) {
  return point != TEST_STOP_NONE && stopPoint == point;
}
