// Faults that tests arm; each is taken once.
#pragma once

#include "win/kernel.h"

bool TakeAllocFault();
bool TakeRenameFault();
int TakeShortWriteFault();  // negative: none armed
long TakeRewriteFault();    // negative: none armed
// Stops the process here when a test armed this point (disarming it).
void StopIfArmed(TestStopPoint point);
bool StopArmed(TestStopPoint point);
