/*
 * Converts text between UTF-16 and UTF-8, maps paths between Windows and Linux, and reads and
 * writes whole files as raw bytes. The path mapping rests on two functions that Wine adds to
 * kernel32.dll; UnixPath and DosPath each look theirs up on first use and keep the pointer. What
 * cannot be mapped or written ends in a Failure, whose message is built with Utf8. ReplaceFile
 * goes through WriteFile, then renames.
 */
#include "WineFiles.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace standin {

namespace fs = std::filesystem;

namespace {

// Looked up at run time because a real Windows kernel32.dll lacks these exports: linking to them
// would keep the program from starting there, while this gives a Failure that names the function.
template <typename Function>
Function WineFunction(const char* name) {
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
  if (found == nullptr) throw Failure(std::string("not under Wine: no ") + name);
  // The step through void (*)() keeps GCC from warning about a cast between unrelated function
  // types.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text must not reach it.
  if (text.empty()) return {};
  // The first call only measures. With an explicit length no terminating zero is counted, and
  // zeros inside the text are converted like other characters.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

std::string UnixPath(const std::wstring& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  static const auto toUnix = WineFunction<ToUnix>("wine_get_unix_file_name");
  char* mapped = toUnix(windowsPath.c_str());
  if (mapped == nullptr) {
    // Wine maps only paths whose parent exists. A missing file or folder goes to the tool all
    // the same, which then reports it as a Windows tool would.
    const fs::path missing(windowsPath);
    // Ends the recursion. With an unknown drive Q:, `Q:\a\b` tries `Q:\a`, then `Q:\`, which has
    // nothing left to strip and throws.
    if (!missing.has_relative_path() || missing.parent_path() == missing) {
      throw Failure("no Linux path for " + Utf8(windowsPath));
    }
    std::string path = UnixPath(missing.parent_path().wstring());
    // A path ending in a backslash has an empty file name; its parent is the same path without the
    // backslash, so the name is added one level down and only once.
    if (missing.has_filename()) path.append("/").append(Utf8(missing.filename().wstring()));
    return path;
  }
  std::string path(mapped);
  // Wine allocates the result on the process heap, so it is freed there, after the copy is taken.
  HeapFree(GetProcessHeap(), 0, mapped);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::wstring DosPath(const std::string& unixPath) {
  using ToDos = WCHAR*(CDECL*)(const char*);
  static const auto toDos = WineFunction<ToDos>("wine_get_dos_file_name");
  WCHAR* mapped = toDos(unixPath.c_str());
  if (mapped == nullptr) throw Failure("no Windows path for " + unixPath);
  std::wstring path(mapped);
  HeapFree(GetProcessHeap(), 0, mapped);
  return path;
}

// A file that cannot be opened gives empty text, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  // The flush brings write errors out before the stream closes, where they would go unnoticed; a
  // failed open shows here too.
  if (!out.flush()) throw Failure("cannot write " + Utf8(path.wstring()));
}

void ReplaceFile(const fs::path& path, const std::string& content) {
  fs::path written = path;
  // The process id keeps two processes from sharing a temporary file, and staying in the same
  // folder keeps the rename on one volume, as MoveFileExW needs without MOVEFILE_COPY_ALLOWED.
  written += L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  WriteFile(written, content);
  if (!MoveFileExW(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    throw Failure("cannot write " + Utf8(path.wstring()) + " (error " +
                  std::to_string(GetLastError()) + ")");
  }
}

}  // namespace standin
