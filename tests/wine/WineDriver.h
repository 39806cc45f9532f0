#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Drives the programs from outside, as a user would: starts them, finds their windows and
// reads or sets what the controls show through window messages. Texts are code page 932.
namespace wine_driver {

std::wstring Wide(const std::string& cp932);
std::string Narrow(const std::wstring& wide);

// A Linux path of the build as Windows sees it through drive Z:.
std::string FromLinux(const std::string& path);
// The Linux path of a Windows path under Wine; empty on Windows itself.
std::wstring LinuxPath(const std::wstring& windowsPath);
// Starts a Linux program under Wine: `line` begins with its path as Windows sees it
// ("Z:\bin\sh"), and Wine splits it by the Windows rules (double quotes group). Wine cannot
// wait for a Linux program: watch what it does instead. False when it did not start.
bool StartLinux(std::wstring line);

void MakeFolder(const std::string& path);  // with parents
// Folders under `root` (made too) with the number of one-byte files f0, f1, ... in each; a name
// listed with -1 files is made as a one-byte file.
void MakeTree(const std::string& root, const std::vector<std::pair<std::string, int>>& entries);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // empty when missing
bool Exists(const std::string& path);
void Copy(const std::string& from, const std::string& to);
// Names in a folder, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& folder);
// Calls recorded by a stand-in: one vector of arguments per call.
std::vector<std::vector<std::string>> Calls(const std::string& argsFile);

class Process {
 public:
  // Starts `exe` with the command-line text after the program name, in `folder`.
  Process(const std::string& exe, const std::string& arguments, const std::string& folder = "");
  // Files, made anew, that take a started program's standard output and error.
  struct Output {
    std::string out, err;
  };
  // Starts `exe` as above, its standard output and error redirected to files.
  Process(const std::string& exe, const std::string& arguments, const Output& output);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD id() const { return info_.dwProcessId; }
  // The exit code, or -1 when it has not ended within the time.
  long Wait(std::chrono::milliseconds limit);

 private:
  void Start(const std::string& exe, const std::string& arguments, const std::string& folder,
             const STARTUPINFOW& startup, BOOL inherit);

  PROCESS_INFORMATION info_{};
};

// Runs a batch file with the system's command interpreter in `folder`; standard output and
// error go to `output`. Returns the interpreter's exit code.
long RunBatch(const std::string& batch, const std::string& folder, const std::string& output);

// Runs a console program in `folder` and waits for it; standard output and error go to the
// files `out` and `err`. Returns its exit code.
long RunConsole(const std::string& exe, const std::string& arguments, const std::string& folder,
                const std::string& out, const std::string& err);

// The first visible top-level window of the process with this class; null after the time.
HWND WaitWindow(DWORD process, const wchar_t* windowClass, std::chrono::milliseconds limit);
// The process's message box, if one is open now.
HWND MessageBoxOf(DWORD process);

std::string ClassOf(HWND window);
std::string TextOf(HWND window);                     // WM_GETTEXT
void SetText(HWND window, const std::string& text);  // WM_SETTEXT
std::vector<std::string> ListLines(HWND list);       // LB_GETTEXT
std::vector<HWND> Children(HWND parent);             // in z-order, which is the order of creation
RECT PlaceIn(HWND parent, HWND child);  // the child's rectangle in the parent's client area

struct Box {
  std::string title;
  std::string text;
  bool icon = false;
};
Box ReadBox(HWND box);
// Presses the box's OK button and waits for the box to go.
void CloseBox(HWND box);

// A control as laid out: window class, place and size in the form's client area, text.
struct ControlSpec {
  const char* name;
  const char* windowClass;
  int left, top, width, height;
  std::string text;
  bool tabStop;
};
// The layouts are given at 96 DPI; the checks scale them to the DPI the tests expect
// (testing_support::ExpectedDpi). In a prefix with a wider font (testing_support::WiderFont) a
// control may sit right of its place and a window be wider, to make room for a label.
// Checks the form's controls, in the order of creation, against the layout (gtest checks):
// class, text, tab stop, place, and the size of all but the labels; none over another or past
// the window's edge.
void ExpectControls(HWND form, const std::vector<ControlSpec>& layout);
// Checks that Tab walks through `order` and back to its first control.
void ExpectTabOrder(HWND form, const std::vector<HWND>& order);
// Checks the form's caption, its outer size, its place (the designed one, or inside the
// monitor's work area when that one is not), and the owner window with the title that the task
// bar shows.
void ExpectFrame(HWND form, const std::string& caption, RECT designed, const std::string& title);

// Waits until `done` holds or the time is over; returns its last value.
template <typename F>
bool WaitFor(F done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    Sleep(20);
  }
  return true;
}

// A picture of the whole display for people to look at: `linuxPath` is a PNG file.
void Screenshot(const std::string& linuxPath);
// Where the screenshot `name` goes: the build folder, with the DPI, the screen size and a wider
// font in the file name, so the runs at each scale, screen and font keep their own.
std::string ShotPath(const std::string& name);

}  // namespace wine_driver
