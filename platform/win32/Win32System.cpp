#include <windows.h>

#include "platform/Error.h"
#include "platform/System.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Encoding.h"

namespace platform {

namespace {

// A handle that names an open file, pipe or console. A windowed program started by a console
// program may hold the values of its parent's console handles, which name nothing here.
bool Usable(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  SetLastError(NO_ERROR);
  return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// A windowed program has no console of its own: started from a console, it writes to that one,
// as a console program would. Attaching may replace every standard handle, so the ones that
// the parent redirected are put back. Tried once; false when there is no parent console.
bool AttachParentConsole() {
  static const bool attached = [] {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    const bool outUsable = Usable(out), errUsable = Usable(err);
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    if (outUsable) SetStdHandle(STD_OUTPUT_HANDLE, out);
    if (errUsable) SetStdHandle(STD_ERROR_HANDLE, err);
    return true;
  }();
  return attached;
}

// The standard handle `which` as Windows gives it, else the parent's console; null when there
// is neither.
HANDLE StandardHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (Usable(handle)) return handle;
  if (!AttachParentConsole()) return nullptr;
  handle = GetStdHandle(which);
  if (Usable(handle)) return handle;
  handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  SetStdHandle(which, handle);
  return handle;
}

void WriteAll(DWORD which, std::string_view bytes, const char* name) {
  HANDLE handle = StandardHandle(which);
  if (handle == nullptr) return;  // no console and nothing redirected: nowhere to write
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
      throw Error(win32::SystemMessage(GetLastError()), name);
    if (written == 0) throw Error(win32::SystemMessage(ERROR_WRITE_FAULT), name);
    bytes.remove_prefix(written);
  }
}

class Win32System : public System {
 public:
  std::vector<std::string> Arguments() override { return win32::ArgumentsOf(GetCommandLineW()); }
  std::size_t ArgumentCount() override { return win32::ArgumentCountOf(GetCommandLineW()); }

  std::string ProgramDirectory() override {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
      const DWORD length =
          GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) throw Error(win32::SystemMessage(GetLastError()), "GetModuleFileNameW");
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(path.size() * 2);
    }
    // Cut in UTF-16, where a backslash is always a separator.
    return win32::FromWideExact(path.substr(0, path.rfind(L'\\') + 1));
  }

  LocalTime Now() override {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  }

  Language UserLanguage() override {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese
                                                                      : Language::kEnglish;
  }

  char DecimalSeparator() override {
    wchar_t buffer[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) == 0) return '.';
    const std::string separator = win32::FromWide(buffer);
    return separator.size() == 1 ? separator[0] : '.';
  }

  void WriteOut(std::string_view bytes) override {
    WriteAll(STD_OUTPUT_HANDLE, bytes, "standard output");
  }
  void WriteErr(std::string_view bytes) override {
    WriteAll(STD_ERROR_HANDLE, bytes, "standard error");
  }
  void Pause(std::chrono::milliseconds time) override { Sleep(static_cast<DWORD>(time.count())); }
};

}  // namespace

System& RealSystem() {
  static Win32System system;
  return system;
}

std::string Utf8Text(std::string_view text) {
  return win32::ToUtf8(win32::ToWide(text));
}

// Windows programs read their own command line, so the argument text keeps code page 932
// whatever the process's code page is.
void CaptureArguments(int, char**) {}

}  // namespace platform
