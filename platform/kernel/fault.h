// Faults that tests arm; each is taken once.
#pragma once

bool TakeAllocFault();
bool TakeRenameFault();
int TakeShortWriteFault();  // negative: none armed
long TakeRewriteFault();    // negative: none armed
