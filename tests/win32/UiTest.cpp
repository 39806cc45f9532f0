// The native window backend: what only the program itself can see of its windows (fonts,
// text extents, brushes, handler errors), checked from inside the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "common/Texts.h"
#include "merger/FuselorLayout.h"
#include "planner/ParcelorLayout.h"
#include "platform/Error.h"
#include "platform/win32/Encoding.h"
#include "tests/support/TestDpi.h"
#include "ui/win32/Win32Ui.h"

namespace {

using platform::win32::FromWide;
using platform::win32::ToWide;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Answers the message boxes of this process from a second thread, recording what they showed.
class BoxAnswerer {
 public:
  struct Box {
    std::string title;
    std::string text;
    bool icon;
    long widestLine = 0;  // in the box's font
    long textWidth = 0;   // of the box's text: where a longer line breaks
  };

  BoxAnswerer() : thread_([this] { Loop(); }) {}
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Box> Boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }

 private:
  void Loop() {
    while (!stop_) {
      EnumWindows(
          [](HWND window, LPARAM self) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && ClassOf(window) == L"#32770" &&
                IsWindowVisible(window))
              reinterpret_cast<BoxAnswerer*>(self)->Answer(window);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(this));
      Sleep(20);
    }
  }

  void Answer(HWND box) {
    if (answered_.count(box)) return;
    answered_.insert(box);
    Box seen{FromWide(TextOf(box)), "", false};
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (ClassOf(child) != L"Static") continue;
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        seen.icon = seen.icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
      else if (seen.text.empty())
        Read(child, seen);
    }
    {
      std::lock_guard lock(mutex_);
      boxes_.push_back(seen);
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }

  // The text and how its lines measure beside the width the box gave it.
  static void Read(HWND text, Box& seen) {
    const std::wstring shown = TextOf(text);
    seen.text = FromWide(shown);
    RECT client{};
    GetClientRect(text, &client);
    seen.textWidth = client.right;
    HDC dc = GetDC(text);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
    for (std::size_t start = 0; start <= shown.size();) {
      std::size_t end = shown.find(L"\r\n", start);
      if (end == std::wstring::npos) end = shown.size();
      SIZE extent{};
      GetTextExtentPoint32W(dc, shown.c_str() + start, static_cast<int>(end - start), &extent);
      seen.widestLine = std::max<long>(seen.widestLine, extent.cx);
      start = end + 2;
    }
    SelectObject(dc, previous);
    ReleaseDC(text, dc);
  }

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Box> boxes_;
  std::set<HWND> answered_;
  std::thread thread_;
};

struct Window {
  ui::win32::Win32Application app;
  std::unique_ptr<ui::Form> form;
  explicit Window(const ui::FormDesc& layout = planner::ParcelorLayout()) {
    app.SetTitle(std::string(common::texts::kParcelorTitle));
    form = app.CreateForm(layout);
  }
  ui::win32::Win32Form& native() { return static_cast<ui::win32::Win32Form&>(*form); }
};

// A length of the 96-DPI layout at `dpi`.
long Scaled(int designed, int dpi) {
  return MulDiv(designed, dpi, 96);
}

RECT PlaceIn(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::vector<long> Ltwh(const RECT& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::vector<long> ScaledLtwh(const ui::ControlDesc& c, int dpi) {
  return {Scaled(c.left, dpi), Scaled(c.top, dpi), Scaled(c.width, dpi), Scaled(c.height, dpi)};
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// The control's text as it is drawn: in the control's own font.
SIZE DrawnExtent(HWND control) {
  const std::wstring text = TextOf(control);
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, FontOf(control));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return extent;
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The form laid out for `dpi` from its 96-DPI layout: every control in its scaled place, or,
// unless `designedPlaces`, right of it (where a wider label needed the room); labels exactly as
// large as their text in the font in use, the other controls in their scaled size; no text
// clipped, no control over another or past the window.
void ExpectLaidOut(ui::win32::Win32Form& form, const ui::FormDesc& layout, int dpi,
                   bool designedPlaces = true) {
  RECT client{};
  GetClientRect(form.Handle(), &client);
  std::vector<std::pair<std::string, RECT>> placed;
  for (const ui::ControlDesc& control : layout.controls) {
    SCOPED_TRACE(control.name + " at " + std::to_string(dpi) + " dpi");
    HWND child = form.ControlHandle(control.name);
    ASSERT_NE(child, nullptr);
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(FontOf(child), sizeof font, &font), static_cast<int>(sizeof font));
    EXPECT_EQ(font.lfHeight, -Scaled(layout.fontHeight, dpi));
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");

    const RECT place = PlaceIn(form.Handle(), child);
    const SIZE text = DrawnExtent(child);
    std::vector<long> expected = ScaledLtwh(control, dpi);
    if (control.kind == ui::ControlKind::kLabel)
      expected = {expected[0], expected[1], text.cx, text.cy};
    std::vector<long> got = Ltwh(place);
    if (!designedPlaces) {
      EXPECT_GE(got[0], expected[0]) << "left of its designed place";
      got[0] = expected[0];
    }
    EXPECT_EQ(got, expected);
    if (control.kind == ui::ControlKind::kButton) {
      // Inside the button's raised edges.
      RECT face{};
      GetClientRect(child, &face);
      const int edge = GetSystemMetrics(SM_CXEDGE);
      EXPECT_LE(text.cx, face.right - 2 * edge);
      EXPECT_LE(text.cy, face.bottom - 2 * edge);
    }
    if (control.kind == ui::ControlKind::kListBox) {
      EXPECT_EQ(SendMessageW(child, LB_GETITEMHEIGHT, 0, 0), Scaled(control.itemHeight, dpi));
    }
    RECT inside{};
    EXPECT_TRUE(IntersectRect(&inside, &place, &client) && EqualRect(&inside, &place))
        << "past the window's edge";
    for (const auto& [other, rect] : placed) {
      RECT overlap{};
      EXPECT_FALSE(IntersectRect(&overlap, &place, &rect)) << "over " << other;
    }
    placed.push_back({control.name, place});
  }
}

TEST(Win32Ui, BothWindowsAreLaidOutForTheScreensDpiWithNoTextClipped) {
  const int dpi = testing_support::ExpectedDpi();
  ASSERT_EQ(ScreenDpi(), dpi) << "the Wine prefix is not at the DPI the stage asked for";
  for (const ui::FormDesc& layout : {planner::ParcelorLayout(), merger::FuselorLayout()}) {
    SCOPED_TRACE(layout.caption);
    Window w(layout);
    ExpectLaidOut(w.native(), layout, dpi, !testing_support::WiderFont());
  }
}

// Labels in a font larger than designed, in any prefix: the fields after them make room, and a
// window whose fields then reach past its list grows by as much.
TEST(Win32Ui, WiderLabelsMoveTheirFieldsAsideAndTheWindowGrowsWhereItMust) {
  struct Case {
    ui::FormDesc layout;
    const char* field;  // after the longest label
    bool grows;         // its fields then reach past its list
  };
  const int dpi = ScreenDpi();
  for (Case c : {Case{planner::ParcelorLayout(), "sizeLimitEdit", false},
                 Case{merger::FuselorLayout(), "indexFolderEdit", true}}) {
    SCOPED_TRACE(c.layout.caption);
    c.layout.fontHeight = 14;
    Window w(c.layout);
    ExpectLaidOut(w.native(), c.layout, dpi, false);
    const auto designed = std::find_if(c.layout.controls.begin(), c.layout.controls.end(),
                                       [&](const ui::ControlDesc& d) { return d.name == c.field; });
    EXPECT_GT(PlaceIn(w.native().Handle(), w.native().ControlHandle(c.field)).left,
              Scaled(designed->left, dpi));
    RECT frame{};
    GetWindowRect(w.native().Handle(), &frame);
    EXPECT_EQ(frame.right - frame.left > Scaled(c.layout.width, dpi), c.grows);
  }
}

TEST(Win32Ui, AMoveToAMonitorOfAnotherDpiLaysTheWindowOutAgain) {
  const ui::FormDesc layout = planner::ParcelorLayout();
  Window w(layout);
  // 125 % of the screen's: the window stays smaller than the screen, as the system keeps it.
  const int dpi = ScreenDpi() * 5 / 4;
  RECT suggested{10, 20, 10 + Scaled(layout.width, dpi), 20 + Scaled(layout.height, dpi)};
  SendMessageW(w.native().Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
  RECT frame{};
  GetWindowRect(w.native().Handle(), &frame);
  EXPECT_TRUE(EqualRect(&frame, &suggested));
  ExpectLaidOut(w.native(), layout, dpi, !testing_support::WiderFont());
}

TEST(Win32Ui, ALabelTakesTheSizeOfANewTextAndTheRowMakesRoomForIt) {
  Window w;
  HWND label = w.native().ControlHandle("fileLimitLabel");
  const RECT before = PlaceIn(w.native().Handle(), label);
  w.form->Find("fileLimitLabel").SetText(std::string(common::texts::kLimitFolderSizeLabel));
  const RECT after = PlaceIn(w.native().Handle(), label);
  const SIZE text = DrawnExtent(label);
  EXPECT_EQ(Ltwh(after), (std::vector<long>{before.left, before.top, text.cx, text.cy}));
  EXPECT_GT(after.right, before.right);
  // The rest of the row moved along, in its order.
  RECT previous = after;
  for (const char* next : {"fileLimitEdit", "sizeLimitLabel", "sizeLimitEdit"}) {
    const RECT place = PlaceIn(w.native().Handle(), w.native().ControlHandle(next));
    EXPECT_GT(place.left, previous.right) << next;
    previous = place;
  }
}

TEST(Win32Ui, TheFormHasTheButtonFaceBackground) {
  Window w;
  auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(w.native().Handle(), GCLP_HBRBACKGROUND));
  EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
}

TEST(Win32Ui, TheApplicationWindowHoldsTheTitleAndOwnsTheForm) {
  Window w;
  EXPECT_EQ(FromWide(TextOf(w.app.Handle())), common::texts::kParcelorTitle);
  EXPECT_EQ(GetWindow(w.native().Handle(), GW_OWNER), w.app.Handle());
  EXPECT_EQ(FromWide(TextOf(w.native().Handle())), common::texts::kParcelorCaption);
}

TEST(Win32Ui, TextsAndLinesKeepTheirCodePage932Bytes) {
  Window w;
  const std::string path = "D:\\\x95\x5C\\\x83\x5C\\";  // D:\表\ソ\ .
  w.form->Find("sourceFolderEdit").SetText(path);
  EXPECT_EQ(w.form->Find("sourceFolderEdit").Text(), path);
  ui::ListBox& list = w.form->List("planList");
  list.Add("1:" + path);
  list.Add("2");
  list.Add("0");  // not sorted: stays last
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Line(0), "1:" + path);
  EXPECT_EQ(list.Line(2), "0");
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(Win32Ui, AnErrorInAHandlerIsReportedAndTheWindowStays) {
  Window w;
  BoxAnswerer answerer;
  int clicks = 0;
  w.form->OnClick("runButton", [&] {
    ++clicks;
    throw platform::Error("disk full", "D:\\idx\\ci.bat");
  });
  SendMessageW(w.native().ControlHandle("runButton"), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(IsWindow(w.native().Handle()));
  const auto boxes = answerer.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, common::texts::kParcelorTitle);
  EXPECT_EQ(boxes[0].text, "disk full: D:\\idx\\ci.bat");
  EXPECT_TRUE(boxes[0].icon);

  w.form->Find("runButton").SetEnabled(false);
  SendMessageW(w.native().ControlHandle("runButton"), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1) << "a disabled button does not click";
}

TEST(Win32Ui, ShowMessageIsAPlainBoxWithTheTitle) {
  Window w;
  BoxAnswerer answerer;
  w.app.ShowMessage(std::string(common::texts::kFinished));
  const auto boxes = answerer.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, common::texts::kParcelorTitle);
  EXPECT_EQ(boxes[0].text, common::texts::kFinished);
  EXPECT_FALSE(boxes[0].icon);
}

// The message box breaks a line that is too long for it anywhere, inside a word too: every line
// of the usage fits, so each breaks where the usage breaks it.
TEST(Win32Ui, TheUsageBoxBreaksNoLineOfTheUsage) {
  for (const std::string_view usage :
       {common::texts::kParcelorUsage, common::texts::kFuselorUsage}) {
    Window w;
    BoxAnswerer answerer;
    w.app.SetUsage(std::string(usage));
    w.app.ShowUsage();
    const auto boxes = answerer.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, usage);
    EXPECT_GT(boxes[0].widestLine, 0);
    EXPECT_LE(boxes[0].widestLine, boxes[0].textWidth) << usage.substr(0, 40);
  }
}

TEST(Win32Ui, RunEndsWithTheExitCodeOfCloseOrHalt) {
  struct Case {
    const char* title;
    std::function<void(Window&)> onActivate;
    int exitCode;
  };
  const Case cases[] = {
      {"close", [](Window& w) { w.form->Close(); }, 0},
      {"close after SetExitCode",
       [](Window& w) {
         w.app.SetExitCode(1);
         w.form->Close();
       },
       1},
      {"halt", [](Window& w) { w.app.Terminate(3); }, 3},
  };
  for (const Case& c : cases) {
    Window w;
    int activations = 0;
    w.form->OnActivate([&] {
      ++activations;
      c.onActivate(w);
    });
    EXPECT_EQ(w.app.Run(*w.form), c.exitCode) << c.title;
    EXPECT_EQ(activations, 1) << c.title;
    EXPECT_FALSE(IsWindow(w.native().Handle())) << c.title;
  }
}

}  // namespace
