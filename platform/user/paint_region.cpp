/*
 * Keeps a region as a vector of non-overlapping rectangles and edits it in place. Intersect and
 * Subtract build a fresh list and swap it in, cutting each piece against one rectangle through
 * Intersection. Add uses Subtract to trim the newcomer to what the list does not cover yet, then
 * Bounds to collapse a list that has grown too long.
 */
#include "user/paint_region.h"

#include <algorithm>

namespace wm::region {
namespace {
// Past this count Add gives up precision for a short list: the single box left may cover area that
// was never added.
constexpr size_t kMaxPieces = 48;
}

bool Empty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (Empty(r)) return RECT{0, 0, 0, 0};
  return r;
}

void Intersect(std::vector<RECT>& rects, const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& a : rects) {
    RECT p = Intersection(a, r);
    if (!Empty(p)) out.push_back(p);
  }
  rects.swap(out);
}

void Subtract(std::vector<RECT>& rects, const RECT& r) {
  if (Empty(r)) return;
  std::vector<RECT> out;
  for (const RECT& a : rects) {
    RECT i = Intersection(a, r);
    if (Empty(i)) {
      out.push_back(a);
      continue;
    }
    // The bands above and below take the full width of a and the side pieces only the height of i,
    // so the pieces cannot overlap. Cutting {2,2,4,4} out of {0,0,10,10} leaves {0,0,10,2},
    // {0,4,10,10}, {0,2,2,4} and {4,2,10,4}.
    if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
  }
  rects.swap(out);
}

void Add(std::vector<RECT>& rects, const RECT& r) {
  if (Empty(r)) return;
  std::vector<RECT> pieces{r};
  for (const RECT& a : rects) Subtract(pieces, a);
  rects.insert(rects.end(), pieces.begin(), pieces.end());
  if (rects.size() > kMaxPieces) {
    RECT b = Bounds(rects);
    rects.assign(1, b);
  }
}

RECT Bounds(const std::vector<RECT>& rects) {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects.front();
  for (const RECT& a : rects) {
    b.left = std::min(b.left, a.left);
    b.top = std::min(b.top, a.top);
    b.right = std::max(b.right, a.right);
    b.bottom = std::max(b.bottom, a.bottom);
  }
  return b;
}

void Offset(std::vector<RECT>& rects, int dx, int dy) {
  for (RECT& a : rects) {
    a.left += dx;
    a.right += dx;
    a.top += dy;
    a.bottom += dy;
  }
}

}  // namespace wm::region
