// Stands in for a program that the scripts call (mknmz, nmzmerge, verdictor): records its
// arguments and makes what the scripts rely on, so a test can run ci.bat and cm.bat.
//
// Each call appends its arguments, one per line, and then an empty line to "<name>.args"
// beside the program, in code page 932. A call with -O (mknmz) or the first argument of
// nmzmerge gets its output folder made with the files of a whole index in it, empty.
#include <windows.h>

#include <string>
#include <vector>

#include "common/NamazuIndex.h"
#include "platform/win32/Encoding.h"

namespace {

std::wstring OwnPath() {
  wchar_t path[4096];
  const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
  return std::wstring(path, length);
}

// Opens `file` for `access` alone, waiting while another call holds it. Calls may overlap in
// time, and under Wine a file may stay held for a moment after the call that held it ended.
HANDLE OpenAlone(const std::wstring& file, DWORD access, DWORD disposition) {
  for (int attempt = 0;; ++attempt) {
    HANDLE handle =
        CreateFileW(file.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || attempt == 1000) return handle;
    Sleep(10);
  }
}

// Says on the error output what failed, so the script's output shows why a call left no trace.
bool Failed(const char* what) {
  const std::string line = std::string("stand-in: ") + what + " failed, error " +
                           std::to_string(GetLastError()) + "\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  return false;
}

bool AppendRecord(const std::wstring& file, const std::string& bytes) {
  HANDLE handle = OpenAlone(file, FILE_APPEND_DATA, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) return Failed("opening the record");
  DWORD written = 0;
  const BOOL ok =
      WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(handle);
  return ok && written == bytes.size() ? true : Failed("writing the record");
}

bool MakeIndex(const std::wstring& folder) {
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return Failed("making the index folder");
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  for (std::string_view name : common::namazu::kWholeIndexFiles) {
    HANDLE handle =
        OpenAlone(base + std::wstring(name.begin(), name.end()), GENERIC_WRITE, CREATE_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) return Failed("making the index file");
    CloseHandle(handle);
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring self = OwnPath();
  const std::wstring base = self.substr(0, self.rfind(L'.'));
  const std::wstring name = base.substr(base.rfind(L'\\') + 1);

  std::string record;
  // No look-alikes: a character that code page 932 cannot hold is recorded as '?', so an
  // argument that is not exactly the path on the disk never passes for it.
  for (int i = 1; i < argc; ++i) record += platform::win32::FromWide(argv[i]) + "\r\n";
  record += "\r\n";
  if (!AppendRecord(base + L".args", record)) return 3;

  bool made = true;
  if (name == L"mknmz") {
    for (int i = 1; i + 1 < argc; ++i)
      if (std::wstring(argv[i]) == L"-O") made = MakeIndex(argv[i + 1]) && made;
  } else if (name == L"nmzmerge" && argc > 1) {
    made = MakeIndex(argv[1]);
  }
  return made ? 0 : 4;
}
