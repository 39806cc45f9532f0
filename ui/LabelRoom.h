#pragma once

#include <vector>

#include "ui/WindowPlace.h"

namespace ui {

// A control as a backend lays it out: its place and size at the screen's DPI, a label with the
// size of its text.
struct LaidOut {
  ScreenRect rect;
  bool label = false;
};

// Makes room for labels whose text came out wider than designed (another font, another DPI):
// where a label would reach closer than `gap` to a control after it on its row, that control
// moves right, and with it every control after it on the row; controls that start at the same
// place in the design (a column of fields) move together, so they stay aligned. Nothing moves
// where the labels fit. Rows are controls whose heights overlap; "after" is further right in the
// design. Returns how much further right the controls reach than before (0 when the ones that
// moved stay within the others' reach), which the form grows by.
int MakeRoomForLabels(std::vector<LaidOut>& controls, int gap);

}  // namespace ui
