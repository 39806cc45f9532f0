#include <windows.h>

#include "platform/Error.h"
#include "platform/System.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Encoding.h"

namespace platform {

namespace {

void WriteAll(DWORD which, std::string_view bytes, const char* name) {
  HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
    throw Error(win32::SystemMessage(ERROR_INVALID_HANDLE), name);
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
