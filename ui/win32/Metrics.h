#pragma once

#include <windows.h>

#include <string>

#include "ui/WindowPlace.h"

// The screen's measures that a layout drawn at 96 pixels per inch needs: the monitor's DPI,
// its work area, and the size of a control's text in its own font.
namespace ui::win32 {

// The layout's unit: a length of the designed layout is one at this DPI.
constexpr int kDesignDpi = 96;

// A length of the designed layout at `dpi`, rounded as MulDiv rounds.
int ScaleToDpi(int designed, int dpi);

// The DPI of the monitor the window is on. Windows before 10 have one DPI for all monitors.
int WindowDpi(HWND window);
// The DPI of the system, for a window not yet made.
int SystemDpi();

// The work area (the screen without the task bar) of the monitor nearest to `place`.
ScreenRect WorkAreaNear(const ScreenRect& place);

// The extent of `text` drawn in the font the control was given.
SIZE TextExtent(HWND control, const std::wstring& text);

}  // namespace ui::win32
