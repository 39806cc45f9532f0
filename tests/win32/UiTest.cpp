// The native window backend: what only the program itself can see of its windows (fonts,
// brushes, handler errors), checked from inside the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "common/Texts.h"
#include "planner/ParcelorLayout.h"
#include "platform/Error.h"
#include "platform/win32/Encoding.h"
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
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// Answers the message boxes of this process from a second thread, recording what they showed.
class BoxAnswerer {
 public:
  struct Box {
    std::string title;
    std::string text;
    bool icon;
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
        seen.text = FromWide(TextOf(child));
    }
    {
      std::lock_guard lock(mutex_);
      boxes_.push_back(seen);
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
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
  Window() {
    app.SetTitle(std::string(common::texts::kParcelorTitle));
    form = app.CreateForm(planner::ParcelorLayout());
  }
  ui::win32::Win32Form& native() { return static_cast<ui::win32::Win32Form&>(*form); }
};

TEST(Win32Ui, EveryControlHasTheFormFont) {
  Window w;
  const ui::FormDesc desc = planner::ParcelorLayout();
  for (const ui::ControlDesc& control : desc.controls) {
    HWND child = w.native().ControlHandle(control.name);
    ASSERT_NE(child, nullptr) << control.name;
    auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << control.name;
    LOGFONTW logfont{};
    ASSERT_EQ(GetObjectW(font, sizeof logfont, &logfont), static_cast<int>(sizeof logfont));
    EXPECT_EQ(logfont.lfHeight, -12) << control.name;
    EXPECT_EQ(logfont.lfCharSet, SHIFTJIS_CHARSET) << control.name;
    EXPECT_EQ(std::wstring(logfont.lfFaceName), L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  }
  auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(w.native().Handle(), GCLP_HBRBACKGROUND));
  EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
  HWND list = w.native().ControlHandle("planList");
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 12);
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
