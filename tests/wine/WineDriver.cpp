/*
 * Starts programs, finds their windows from outside the process and checks what those windows
 * show. Callers pass code page 932 strings, which are widened just before each Win32 call and
 * narrowed again on the way back. A started process gives an id, the id and a window class give a
 * window handle, and the handle is read or changed through messages. The layout checks build on
 * those readers and scale 96 DPI designs to the expected DPI. Since the other process works at its
 * own pace, window lookups and closings poll with a time limit.
 */
#include "tests/wine/WineDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/win32/Encoding.h"
#include "tests/support/TestDpi.h"

namespace wine_driver {

using namespace std::chrono_literals;

std::wstring Wide(const std::string& cp932) {
  return platform::win32::ToWide(cp932);
}

std::string Narrow(const std::wstring& wide) {
  return platform::win32::FromWide(wide);
}

// "/build/a.exe" becomes "Z:\build\a.exe". Replacing byte by byte is enough, as the slash is never
// the second byte of a code page 932 character.
std::string FromLinux(const std::string& path) {
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

// The function is looked up at run time because only Wine's kernel32 exports it; linking to it
// would keep the tests from starting on Windows.
std::wstring LinuxPath(const std::wstring& windowsPath) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(found));
  if (unixName == nullptr) return {};
  char* path = unixName(windowsPath.c_str());
  if (path == nullptr) return {};
  // UTF-8, as the Linux side names it.
  const int size = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
  // With length -1 the size counts the closing null: "/tmp" gives 5, and the string holds 4
  // characters. The second conversion writes its null over the string's own terminator.
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), size);
  // Wine allocates the name on the process heap and leaves it to the caller to free, here after
  // both conversions have read it.
  HeapFree(GetProcessHeap(), 0, path);
  return wide;
}

// The line is taken by value because CreateProcessW may write into the buffer it is given. Closing
// the handles does not end the program.
bool StartLinux(std::wstring line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

void MakeFolder(const std::string& path) {
  std::filesystem::create_directories(Wide(path));
}

// Names are appended to `root` as they are, so it must end in a backslash. An entry {"a", 2} makes
// a\f0 and a\f1, and {"a", 0} an empty folder. A name with a negative count gets no parent
// folders, so its folder must be listed before it.
void MakeTree(const std::string& root, const std::vector<std::pair<std::string, int>>& entries) {
  MakeFolder(root);
  for (const auto& [name, files] : entries) {
    if (files < 0) {
      WriteFile(root + name, "x");
      continue;
    }
    MakeFolder(root + name);
    for (int i = 0; i < files; ++i) WriteFile(root + name + "\\f" + std::to_string(i), "x");
  }
}

// Replaces the content of an existing file. Nothing is shared while it is open, so this throws
// when another program holds the file. Inside, the leading :: reaches the Win32 function, which
// this one hides.
void WriteFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Sharing writes lets a log be read while a program still has it open. A missing file and an empty
// one look the same here; Exists tells them apart.
std::string ReadFile(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char buffer[65536];
  DWORD got = 0;
  // At the end of the file the call succeeds with zero bytes, hence the second condition.
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    content.append(buffer, got);
  CloseHandle(file);
  return content;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Copy(const std::string& from, const std::string& to) {
  if (!CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE))
    throw std::runtime_error("cannot copy " + from + " to " + to);
}

// The iterator gives no fixed order, so the names are sorted, by their code page 932 bytes. A
// missing folder throws.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Wide(folder)))
    names.push_back(Narrow(entry.path().filename().wstring()));
  std::sort(names.begin(), names.end());
  return names;
}

// Each argument is a line and an empty line ends the call: "a\r\nb\r\n\r\n" gives one call {a, b},
// and a lone empty line a call without arguments. Lines not yet closed by an empty line are left
// out.
std::vector<std::vector<std::string>> Calls(const std::string& argsFile) {
  std::vector<std::vector<std::string>> calls;
  std::vector<std::string> call;
  const std::string content = ReadFile(argsFile);
  std::size_t start = 0;
  for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = content.substr(start, end - start);
    if (line.empty()) {
      calls.push_back(call);
      call.clear();
    } else {
      call.push_back(line);
    }
  }
  return calls;
}

namespace {

HANDLE Inheritable(const std::string& path);

}  // namespace

// An empty folder means the program starts in the test's own current folder.
Process::Process(const std::string& exe, const std::string& arguments, const std::string& folder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Start(exe, arguments, folder, startup, FALSE);
}

Process::Process(const std::string& exe, const std::string& arguments, const Output& output) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = Inheritable(output.out);
  startup.hStdError = Inheritable(output.err);
  // The program holds its own copies; these go whether it started or not.
  struct Close {
    const STARTUPINFOW& s;
    ~Close() {
      CloseHandle(s.hStdOutput);
      CloseHandle(s.hStdError);
    }
  } close{startup};
  // The redirected handles reach the program only by inheritance, so the flag must be TRUE here.
  Start(exe, arguments, "", startup, TRUE);
}

// The program path is quoted to stay one argument when it has spaces; `arguments` goes in
// unchanged, so the caller quotes within it. When this throws, the constructor has not finished
// and the destructor does not run, so there are no handles to close.
void Process::Start(const std::string& exe, const std::string& arguments, const std::string& folder,
                    const STARTUPINFOW& startup, BOOL inherit) {
  std::wstring line = L"\"" + Wide(exe) + L"\"";
  if (!arguments.empty()) line += L" " + Wide(arguments);
  STARTUPINFOW copy = startup;
  if (!CreateProcessW(Wide(exe).c_str(), line.data(), nullptr, nullptr, inherit, 0, nullptr,
                      folder.empty() ? nullptr : Wide(folder).c_str(), &copy, &info_))
    throw std::runtime_error("cannot start " + exe);
}

// A program left running by a failed check is ended here. TerminateProcess returns before the
// process is gone, so the wait gives it time to let go of its files before a test removes their
// folder.
Process::~Process() {
  if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

// A limit of zero only asks whether the program has ended. The handle stays open, so this can be
// called again after a -1.
long Process::Wait(std::chrono::milliseconds limit) {
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
    return -1;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return static_cast<long>(code);
}

namespace {

// The caller owns the handle. Readers are admitted while the program writes, but a second writer
// is not.
HANDLE Inheritable(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot create " + path + ": error " + std::to_string(GetLastError()));
  return file;
}

// Starts the program with both outputs on the given handles and waits up to two minutes. The
// handles must be inheritable and remain the caller's to close.
long RunWith(const std::wstring& exe, std::wstring line, const std::string& folder, HANDLE out,
             HANDLE err) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info{};
  // No console: a console of its own (Wine's conhost) would keep the inherited output files
  // open after the program has ended.
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                      Wide(folder).c_str(), &startup, &info))
    throw std::runtime_error("cannot start " + Narrow(exe));
  WaitForSingleObject(info.hProcess, 120000);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<long>(code);
}

}  // namespace

// Both streams share one handle and so one file position: output and error text land in the order
// they were written, without overwriting each other.
long RunBatch(const std::string& batch, const std::string& folder, const std::string& output) {
  HANDLE out = Inheritable(output);
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  // Echo off, so the output holds only what the commands print.
  long code = -1;
  try {
    code = RunWith(std::wstring(system) + L"\\cmd.exe", L"cmd /q /c \"" + Wide(batch) + L"\"",
                   folder, out, out);
  } catch (...) {
    CloseHandle(out);
    throw;
  }
  CloseHandle(out);
  return code;
}

// `out` and `err` must name different files, since the first is opened without sharing writes. The
// path is repeated in quotes at the head of the line because a program expects its own name before
// its arguments.
long RunConsole(const std::string& exe, const std::string& arguments, const std::string& folder,
                const std::string& out, const std::string& err) {
  HANDLE outFile = Inheritable(out);
  HANDLE errFile = Inheritable(err);
  std::wstring line = L"\"" + Wide(exe) + L"\"";
  if (!arguments.empty()) line += L" " + Wide(arguments);
  long code = -1;
  try {
    code = RunWith(Wide(exe), line, folder, outFile, errFile);
  } catch (...) {
    CloseHandle(outFile);
    CloseHandle(errFile);
    throw;
  }
  CloseHandle(outFile);
  CloseHandle(errFile);
  return code;
}

namespace {

// Carries the wanted process and class into the enumeration callback and the window found back
// out.
struct Search {
  DWORD process;
  std::wstring windowClass;
  HWND found = nullptr;
};

// Returning FALSE stops the enumeration, so the first match is kept. Hidden windows are passed
// over, and the class must match in full, including case.
BOOL CALLBACK Match(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (process == search->process && search->windowClass == name && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND Find(DWORD process, const wchar_t* windowClass) {
  Search search{process, windowClass};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// WaitFor tests before it looks at the clock, so even a limit of zero looks once.
HWND WaitWindow(DWORD process, const wchar_t* windowClass, std::chrono::milliseconds limit) {
  HWND found = nullptr;
  WaitFor([&] { return (found = Find(process, windowClass)) != nullptr; }, limit);
  return found;
}

// This is the system's class for dialogs, so any visible dialog of the process matches, not just a
// message box.
HWND MessageBoxOf(DWORD process) {
  return Find(process, L"#32770");
}

std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return Narrow(name);
}

// The timeouts keep a hung program from blocking the test. The reported length may exceed the real
// one, so the text is cut to the count actually copied; without an answer it is empty.
std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &got);
  text.resize(got);
  return Narrow(text);
}

void SetText(HWND window, const std::string& text) {
  const std::wstring wide = Wide(text);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                      SMTO_ABORTIFHUNG, 5000, &ignored);
}

// LB_GETTEXT takes no buffer size, so the buffer must be sized from the length asked for first,
// plus the null. Errors come back negative and give an empty line, or no lines when the count
// fails.
std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto index = static_cast<WPARAM>(i);
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const LRESULT got =
        SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    lines.push_back(Narrow(text));
  }
  return lines;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

RECT PlaceIn(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // The rectangle is passed as two points, its top-left and bottom-right corners, and null stands
  // for screen coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

Box ReadBox(HWND box) {
  Box read;
  read.title = TextOf(box);
  for (HWND child : Children(box)) {
    if (ClassOf(child) != "Static") continue;
    // The static control types are numbers within the mask, not separate bits, so they are
    // compared after masking. Icon and message are both "Static" children, and only this tells
    // them apart.
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      read.icon = read.icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
    else if (read.text.empty())
      read.text = TextOf(child);
  }
  return read;
}

void CloseBox(HWND box) {
  // Posting returns at once; sending would wait for all that the click sets off, including another
  // box opened by it.
  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10s);
}

// Rounds to the nearest pixel: 15 at 120 DPI is 18.75 and becomes 19.
long Scaled(int designed) {
  return MulDiv(designed, testing_support::ExpectedDpi(), 96);
}

void ExpectControls(HWND form, const std::vector<ControlSpec>& layout) {
  const std::vector<HWND> controls = Children(form);
  // Controls and layout are walked by the same index below, so a different count ends the check
  // here.
  ASSERT_EQ(controls.size(), layout.size());
  RECT client{};
  GetClientRect(form, &client);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const ControlSpec& e = layout[i];
    HWND control = controls[i];
    const std::string windowClass = ClassOf(control);
    const bool label = std::string(e.windowClass) == "Static";
    // Window class names ignore case in Windows, so a different spelling is still the same class.
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, windowClass.c_str(), -1,
                             e.windowClass, -1),
              CSTR_EQUAL)
        << e.name << " is a " << windowClass;
    const RECT r = PlaceIn(form, control);
    // A label is as large as its text in the program's font, which only the program can
    // measure (the in-process tests do); here its place.
    std::vector<long> place{r.left, r.top, r.right - r.left, r.bottom - r.top};
    std::vector<long> expected{Scaled(e.left), Scaled(e.top), Scaled(e.width), Scaled(e.height)};
    if (label) {
      place.resize(2);
      expected.resize(2);
    }
    if (testing_support::WiderFont()) {
      // Room for a wider label: right of the designed place, never left of it.
      EXPECT_GE(place[0], expected[0]) << e.name;
      // A place further right has just been accepted; levelling it lets the comparison below still
      // check the top and the size.
      place[0] = expected[0];
    }
    EXPECT_EQ(place, expected) << e.name;
    EXPECT_EQ(TextOf(control), e.text) << e.name;
    EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0, e.tabStop) << e.name;
    if (std::string(e.windowClass) == "ListBox") {
      EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & LBS_SORT, 0) << e.name;
    }
    RECT inside{};
    // The intersection equals the control only when the control lies wholly inside the client
    // area. An empty control fails too.
    EXPECT_TRUE(IntersectRect(&inside, &r, &client) && EqualRect(&inside, &r))
        << e.name << " goes past the window's edge";
    // Looking only at earlier controls checks each pair once. Controls that merely touch have an
    // empty intersection and pass.
    for (std::size_t j = 0; j < i; ++j) {
      const RECT other = PlaceIn(form, controls[j]);
      RECT overlap{};
      EXPECT_FALSE(IntersectRect(&overlap, &r, &other)) << e.name << " is over " << layout[j].name;
    }
  }
}
void ExpectTabOrder(HWND form, const std::vector<HWND>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The remainder leads from the last stop to the first: with three stops, index 2 is followed
    // by 0.
    EXPECT_EQ(GetNextDlgTabItem(form, order[i], FALSE), order[(i + 1) % order.size()])
        << "after tab stop " << i;
  }
}

namespace {

// Along one side of a window that fits the work area: it keeps its designed place when that
// lies inside, and it stays inside.
void ExpectPlacedAlong(const char* side, long start, long size, long designed, long areaStart,
                       long areaSize) {
  EXPECT_GE(start, areaStart) << side;
  EXPECT_LE(start + size, areaStart + areaSize) << side;
  // With a work area from 0 to 1040, a size of 600 designed at 500 would end at 1100, so only the
  // two checks above apply. Designed at 400 it ends at 1000 and must be exactly there.
  if (designed >= areaStart && designed + size <= areaStart + areaSize) {
    EXPECT_EQ(start, designed) << side << ": the designed place";
  }
}

}  // namespace

void ExpectFrame(HWND form, const std::string& caption, RECT designed, const std::string& title) {
  EXPECT_EQ(TextOf(form), caption);
  RECT r{};
  GetWindowRect(form, &r);
  long width = Scaled(designed.right - designed.left);
  const long height = Scaled(designed.bottom - designed.top);
  // A wider label may have widened the window.
  if (testing_support::WiderFont() && r.right - r.left > width) width = r.right - r.left;
  EXPECT_EQ((std::vector<long>{r.right - r.left, r.bottom - r.top}),
            (std::vector<long>{width, height}))
      << "the designed size";
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  if (width > work.right - work.left || height > work.bottom - work.top) {
    EXPECT_EQ((std::vector<long>{r.left, r.top}), (std::vector<long>{work.left, work.top}))
        << "larger than the work area: its top-left corner";
  } else {
    ExpectPlacedAlong("left", r.left, width, Scaled(designed.left), work.left,
                      work.right - work.left);
    ExpectPlacedAlong("top", r.top, height, Scaled(designed.top), work.top, work.bottom - work.top);
  }
  HWND owner = GetWindow(form, GW_OWNER);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(TextOf(owner), title);
}

// "main" at 96 DPI on a 1920x1080 screen ends in "/main-96dpi-1920x1080.png". The result is a
// Linux path, the form Screenshot takes.
std::string ShotPath(const std::string& name) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  return std::string(SHOT_DIR) + "/" + name + "-" + std::to_string(testing_support::ExpectedDpi()) +
         "dpi-" + std::to_string(width) + "x" + std::to_string(height) +
         (testing_support::WiderFont() ? "-wider-font" : "") + ".png";
}

void Screenshot(const std::string& linuxPath) {
  // A Linux program started from here cannot be waited for: watch its file instead.
  const std::string windowsPath = FromLinux(linuxPath);
  // An old picture would have a steady size at once and be mistaken for the new one.
  DeleteFileW(Wide(windowsPath).c_str());
  if (!StartLinux(L"Z:\\usr\\bin\\import -window root " + Wide(linuxPath))) return;
  std::uintmax_t last = 0;
  WaitFor(
      [&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(Wide(windowsPath), error);
        // The picture counts as complete when two looks, about 300 ms apart, find the same size
        // above zero: sizes 0, 40000, 90000, 90000 settle at the fourth look. A failed look sets
        // the size back to 0, so the count starts over.
        const bool settled = !error && size > 0 && size == last;
        last = error ? 0 : size;
        if (!settled) Sleep(300);
        return settled;
      },
      15s);
}

}  // namespace wine_driver
