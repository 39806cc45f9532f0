#include "ui/WindowPlace.h"

#include <algorithm>

namespace ui {

namespace {

int FitAlong(int start, int size, int areaStart, int areaSize) {
  if (size >= areaSize) return areaStart;
  return std::clamp(start, areaStart, areaStart + areaSize - size);
}

}  // namespace

ScreenRect PlaceInWorkArea(const ScreenRect& window, const ScreenRect& workArea) {
  return {FitAlong(window.left, window.width, workArea.left, workArea.width),
          FitAlong(window.top, window.height, workArea.top, workArea.height), window.width,
          window.height};
}

}  // namespace ui
