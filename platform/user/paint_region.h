// Regions as lists of disjoint rectangles: enough for update regions and DC clipping.
#pragma once

#include <vector>

#include "win/types.h"

namespace wm::region {

bool Empty(const RECT& r);
RECT Intersection(const RECT& a, const RECT& b);
void Intersect(std::vector<RECT>& rects, const RECT& r);
void Subtract(std::vector<RECT>& rects, const RECT& r);
// Adds r, keeping the rectangles disjoint; many pieces collapse to their bounding box.
void Add(std::vector<RECT>& rects, const RECT& r);
RECT Bounds(const std::vector<RECT>& rects);
void Offset(std::vector<RECT>& rects, int dx, int dy);

}  // namespace wm::region
