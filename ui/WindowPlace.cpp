/*
 * Clamps a window's left and top separately to the work area.
 */
#include "ui/WindowPlace.h"

#include <algorithm>

namespace ui {

namespace {

int FitAlong(int start, int size, int areaStart, int areaSize) {
  // Size 800 in an area from 0 to 1920: start 1500 gives 1120.
  return std::clamp(start, areaStart, areaStart + areaSize - size);
}

}  // namespace

ScreenRect PlaceInWorkArea(const ScreenRect& window, const ScreenRect& workArea) {
  // std::clamp needs its low bound no higher than its high one, so oversized windows leave first.
  if (window.width > workArea.width || window.height > workArea.height)
    return {workArea.left, workArea.top, window.width, window.height};
  return {FitAlong(window.left, window.width, workArea.left, workArea.width),
          FitAlong(window.top, window.height, workArea.top, workArea.height), window.width,
          window.height};
}

}  // namespace ui
