#include "ui/LabelRoom.h"

#include <algorithm>
#include <cstddef>

namespace ui {

namespace {

bool SameRow(const ScreenRect& a, const ScreenRect& b) {
  return a.top < b.top + b.height && b.top < a.top + a.height;
}

int Right(const ScreenRect& r) {
  return r.left + r.width;
}

}  // namespace

int MakeRoomForLabels(std::vector<LaidOut>& controls, int gap) {
  const std::size_t n = controls.size();
  std::vector<int> shift(n, 0);
  // Raises shift[b] to `need`; true when it changed.
  auto raise = [&](std::size_t b, int need) {
    if (need <= shift[b]) return false;
    shift[b] = need;
    return true;
  };
  // Shifts only grow, each bounded by the chain of controls to its left: a few passes settle.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t a = 0; a < n; ++a) {
      const ScreenRect& ra = controls[a].rect;
      for (std::size_t b = 0; b < n; ++b) {
        const ScreenRect& rb = controls[b].rect;
        if (a == b) continue;
        if (ra.left == rb.left) changed = raise(b, shift[a]) || changed;  // a column
        if (rb.left <= ra.left || !SameRow(ra, rb)) continue;
        changed = raise(b, shift[a]) || changed;  // after a moved control
        if (controls[a].label)
          changed = raise(b, Right(ra) + shift[a] + gap - rb.left) || changed;  // after a label
      }
    }
  }
  int before = 0, after = 0;
  for (std::size_t i = 0; i < n; ++i) {
    before = std::max(before, Right(controls[i].rect));
    controls[i].rect.left += shift[i];
    after = std::max(after, Right(controls[i].rect));
  }
  return std::max(0, after - before);
}

}  // namespace ui
