// Starts a program from a console of its own, as a user does at a command prompt, and writes
// what the console shows once the program has ended into a file:
//
//   console_parent OUTPUT PROGRAM [ARGUMENTS]
//
// OUTPUT gets the console's lines in code page 932, each ended with CR LF; the exit code is the
// program's, or 99 when it could not be started or did not end within a minute.
#include <windows.h>

#include <string>

#include "platform/win32/Encoding.h"

namespace {

// The command line after the first `skip` arguments, which hold no quotes or blanks.
std::wstring Rest(std::wstring_view line, int skip) {
  std::size_t i = 0;
  for (int n = 0; n <= skip; ++n) {
    while (i < line.size() && line[i] == L' ') ++i;
    if (i < line.size() && line[i] == L'"') {
      i = line.find(L'"', i + 1);
      i = i == std::wstring_view::npos ? line.size() : i + 1;
    } else {
      while (i < line.size() && line[i] != L' ') ++i;
    }
  }
  while (i < line.size() && line[i] == L' ') ++i;
  return std::wstring(line.substr(i));
}

std::string ConsoleText(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return "(no console buffer)\r\n";
  std::string text;
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), {0, y}, &read);
    std::wstring line = row.substr(0, read);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += platform::win32::FromWide(line) + "\r\n";
  }
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 99;
  FreeConsole();
  if (!AllocConsole()) return 99;
  // As in a command prompt: the standard handles are the console's.
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, screen);
  SetStdHandle(STD_ERROR_HANDLE, screen);

  std::wstring line = Rest(GetCommandLineW(), 1);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // Nothing handed down, not even the console, as Windows starts a windowed program from a
  // command prompt (Wine would attach it): the program has to find the console by itself.
  if (!CreateProcessW(argv[2], line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &child))
    return 99;
  DWORD code = 99;
  if (WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0)
    GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  const std::string text = ConsoleText(screen);
  HANDLE output = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(output);
  return static_cast<int>(code);
}
