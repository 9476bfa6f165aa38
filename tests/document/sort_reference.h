// The sort done the slow way: every header found by a scan for the smallest key, every
// line placed by a walk through its section. The program's sort must give its order.
#pragma once

#include "document/line_list.h"

UINT InsertionSortLineList(LineList* list);
