// The floor for a walk under Windows: a recursive search with the wide find functions, the
// same search call the planner makes, counting folders, files and bytes and nothing else.
//
//   BareWalk FOLDER
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct Counts {
  std::uint64_t folders = 0;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// `path` ends in a backslash; it is back as it was on return.
void Walk(std::wstring& path, Counts& counts) {
  const std::size_t length = path.size();
  path += L'*';
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  path.resize(length);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsDotEntry(data.cFileName)) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ++counts.folders;
      path += data.cFileName;
      path += L'\\';
      Walk(path, counts);
      path.resize(length);
    } else {
      ++counts.files;
      counts.bytes += (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: BareWalk FOLDER\n");
    return 2;
  }
  wchar_t full[MAX_PATH * 4];
  const DWORD got = GetFullPathNameW(argv[1], MAX_PATH * 4, full, nullptr);
  if (got == 0 || got >= MAX_PATH * 4) {
    std::fprintf(stderr, "BareWalk: cannot resolve the folder\n");
    return 1;
  }
  std::wstring path = L"\\\\?\\" + std::wstring(full, got);
  if (path.back() != L'\\') path += L'\\';
  Counts counts;
  Walk(path, counts);
  std::printf(
      "%llu folders, %llu files, %llu bytes\n", static_cast<unsigned long long>(counts.folders),
      static_cast<unsigned long long>(counts.files), static_cast<unsigned long long>(counts.bytes));
  return 0;
}
