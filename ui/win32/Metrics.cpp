/*
 * Supplies the DPI, work area and text measurements that laying out real windows needs. WindowDpi
 * and SystemDpi ask user32 first and fall back to the screen's device context where the function
 * does not exist. Results are in pixels, and ScaleToDpi converts designed sizes to them.
 */
#include "ui/win32/Metrics.h"

namespace ui::win32 {

namespace {

// Looked up at run time: the functions came with Windows 10, and the programs run on older
// systems too.
template <typename Function>
Function User32Function(const char* name) {
  FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  // A function not found stays null through both casts, and the callers test for that.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int ScaleToDpi(int designed, int dpi) {
  // MulDiv rounds to the nearest and keeps a 64-bit product: 15 designed at 96 DPI becomes 23 at
  // 144.
  return MulDiv(designed, dpi, kDesignDpi);
}

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Static, so the lookup happens on the first call only.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int SystemDpi() {
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  static const auto getDpiForSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
  if (getDpiForSystem != nullptr) return static_cast<int>(getDpiForSystem());
  return ScreenDpi();
}

ScreenRect WorkAreaNear(const ScreenRect& place) {
  const RECT rect{place.left, place.top, place.left + place.width, place.top + place.height};
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the size is set first.
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  // RECT holds edges, ScreenRect a size: left 100 and right 1920 give width 1820.
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

SIZE TextExtent(HWND control, const std::wstring& text) {
  SIZE extent{};
  HDC dc = GetDC(control);
  // WM_GETFONT answers null when the control uses the system font.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  if (!GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent)) {
    extent = {};
  }
  // An empty text still takes a line, as a label with no caption does.
  if (text.empty()) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    extent.cy = metrics.tmHeight;
  }
  // The control's font must leave the device context before that is released.
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return extent;
}

}  // namespace ui::win32
