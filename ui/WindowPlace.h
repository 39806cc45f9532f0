#pragma once

namespace ui {

// A window's or a screen area's place and size in pixels.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// Where a window of the given place and size opens in a monitor's work area: at that place
// when it lies wholly inside, otherwise moved just far enough to be inside. A window larger
// than the work area, either way, opens at the work area's top-left corner, so its caption and
// the controls at its top left are on the screen. The size never changes.
ScreenRect PlaceInWorkArea(const ScreenRect& window, const ScreenRect& workArea);

}  // namespace ui
