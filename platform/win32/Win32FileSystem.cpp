/*
 * Does the same file work through the wide Windows functions, with paths first brought to their
 * extended form so that long ones are reached. OpenOrFail opens the files, and its sharing mode
 * decides what others may do meanwhile; Hold needs no other lock. The returned objects own their
 * handles and close them when destroyed. Errors pass through Fail, which marks those caused by
 * another user of the file as kInUse, so callers can tell a busy file from a broken one. The file
 * system object keeps no state between calls.
 */
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/win32/Encoding.h"
#include "platform/win32/ExtendedPath.h"
#include "platform/win32/Handle.h"

namespace platform {

namespace {

std::wstring Extended(const std::string& path) {
  return win32::ExtendedPath(path);
}

// The default argument reads the last error at the call, before other work can change it. Where
// another system call comes between, the code is saved and passed in.
[[noreturn]] void Fail(const std::string& path, DWORD code = GetLastError()) {
  const bool inUse = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
  throw Error(win32::SystemMessage(code), path, inUse ? Error::Kind::kInUse : Error::Kind::kOther);
}

// Widened before the shift, as a 32-bit value cannot be shifted by 32. High 1 and low 5 give
// 4294967301. Serves for file times too, which come in the same two halves.
std::uint64_t SizeOf(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Windows delivers the first entry together with the handle, so the constructor takes both, and
// the first Next reports the stored data without asking the system again.
class Win32Search : public FolderSearch {
 public:
  Win32Search(HANDLE handle, const WIN32_FIND_DATAW& first, std::string folder)
      : handle_(handle), data_(first), folder_(std::move(folder)) {}
  ~Win32Search() override { FindClose(handle_); }
  Win32Search(const Win32Search&) = delete;
  Win32Search& operator=(const Win32Search&) = delete;

  bool Next(SearchEntry& entry) override {
    if (!pending_) {
      if (!FindNextFileW(handle_, &data_)) {
        // Only ERROR_NO_MORE_FILES is the regular end; another code means that the listing broke
        // off, and it must not pass for a complete one.
        const DWORD code = GetLastError();
        if (code == ERROR_NO_MORE_FILES) return false;
        Fail(folder_, code);
      }
    }
    pending_ = false;
    Cp932Text name = win32::ToCp932(data_.cFileName);
    entry.name = std::move(name.text);
    entry.nameExact = name.exact;
    // Filled only when the code page 932 name is not exact; otherwise emptied, since the caller
    // may use the same entry again.
    entry.utf8Name = name.exact ? std::string() : win32::ToUtf8(data_.cFileName);
    entry.attributes = data_.dwFileAttributes;
    entry.size = SizeOf(data_.nFileSizeHigh, data_.nFileSizeLow);
    // Counted in steps of 100 nanoseconds since 1601, unlike the nanoseconds since 1970 of the
    // Linux search.
    entry.writeTime =
        SizeOf(data_.ftLastWriteTime.dwHighDateTime, data_.ftLastWriteTime.dwLowDateTime);
    return true;
  }

 private:
  HANDLE handle_;
  WIN32_FIND_DATAW data_;
  std::string folder_;
  bool pending_ = true;  // FindFirstFileExW has delivered the first entry already
};

class Win32Output : public OutputFile {
 public:
  Win32Output(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  Win32Output(const Win32Output&) = delete;
  Win32Output& operator=(const Win32Output&) = delete;

  // Each write reaches the file at once: a full disk fails at the line that does not fit, not
  // later at the close, after the planner has already recorded its run.
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      // WriteFile takes a 32-bit length, so larger texts go in pieces of at most 1 GiB: 2.5 GiB
      // take three writes when each is taken whole.
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      if (!WriteFile(handle_.get(), bytes.data(), chunk, &written, nullptr)) Fail(path_);
      // Success with nothing written would repeat this loop for ever, so it counts as a write
      // fault.
      if (written == 0) Fail(path_, ERROR_WRITE_FAULT);
      bytes.remove_prefix(written);
    }
  }

  void Flush() override {
    // Returns only after Windows has written its buffered data for the file to the device.
    if (!FlushFileBuffers(handle_.get())) Fail(path_);
  }

  void Close() override {
    if (!handle_.Close()) Fail(path_);
  }

 private:
  win32::Handle handle_;
  std::string path_;
};

class Win32Input : public InputFile {
 public:
  Win32Input(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  Win32Input(const Win32Input&) = delete;
  Win32Input& operator=(const Win32Input&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD read = 0;
    // A request above 1 GiB is cut to that, so a result below `size` does not mean the end of the
    // file; 0 does, when `size` is not 0.
    const auto chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    if (!ReadFile(handle_.get(), buffer, chunk, &read, nullptr)) Fail(path_);
    return read;
  }

  bool SeekTo(std::uint64_t offset) override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_.get(), &size)) Fail(path_);
    // SetFilePointerEx would accept a position past the end. An offset equal to the size passes,
    // and the next Read returns 0; on false the position has not moved.
    if (offset > static_cast<std::uint64_t>(size.QuadPart)) return false;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_.get(), position, nullptr, FILE_BEGIN)) Fail(path_);
    return true;
  }

  void Close() override {
    if (!handle_.Close()) Fail(path_);
  }

 private:
  win32::Handle handle_;
  std::string path_;
};

HANDLE OpenOrFail(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  // With no security attributes the handle is not inherited by programs we start. `share` is what
  // others may do while it is open, and an open that conflicts with it fails as kInUse.
  HANDLE handle = CreateFileW(Extended(path).c_str(), access, share, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Fail(path);
  return handle;
}

// The open handle itself is the lock: it was opened without write sharing, so the file stays held
// until the handle is closed.
class Win32Held : public HeldFile {
 public:
  Win32Held(HANDLE handle, std::string path, std::string before)
      : handle_(handle), path_(std::move(path)), before_(std::move(before)) {}

  const std::string& Before() const override { return before_; }

  void Write(std::string_view content) override {
    LARGE_INTEGER start{};
    // Hold has read to the end, and SetEndOfFile cuts at the current position, so the pointer must
    // go back to the start first. Otherwise the old content would stay in front of the new.
    if (!SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handle_.get()))
      Fail(path_);
    DWORD written = 0;
    if (!WriteFile(handle_.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                   nullptr) ||
        written != content.size())
      Fail(path_);
  }

  void Release() override {
    // Closed first, unlike on Linux: the handle does not share deletion, so DeleteFileW would fail
    // with a sharing violation against our own handle.
    if (!handle_.Close()) Fail(path_);
    // Another run may have taken it in between; then it is theirs and stays.
    if (!DeleteFileW(Extended(path_).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
        GetLastError() != ERROR_SHARING_VIOLATION)
      Fail(path_);
  }

 private:
  win32::Handle handle_;
  std::string path_;
  std::string before_;
};

// Length of the part of an extended path that cannot be created: "\\?\C:\" or
// "\\?\UNC\server\share\".
std::size_t RootLength(const std::wstring& path) {
  // The prefix has 8 characters, so the server name starts at index 8. In "\\?\UNC\srv\data\x" the
  // next backslashes are at 11 and 16, and the result is 17. Without a backslash after the share
  // the whole path is root.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    std::size_t server = path.find(L'\\', 8);
    std::size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
    return share == std::wstring::npos ? path.size() : share + 1;
  }
  // "\\?\C:\" has 7 characters; a shorter or empty path counts whole, so the result never passes
  // its end.
  return path.size() < 7 ? path.size() : 7;
}

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<FolderSearch> ListFolder(const std::string& folder) override {
    // The search pattern is the system's own business: every entry of the folder.
    std::wstring pattern = Extended(folder);
    // A drive root already ends with a backslash. An empty folder text stays empty, and the
    // pattern "*" then lists the current folder.
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    // FindExInfoBasic leaves out the short 8.3 names, and the large fetch asks for more entries
    // per query; both make big folders quicker to list.
    HANDLE handle = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      // An empty drive root has not even "." and "..", so the search finds nothing. Callers must
      // take null as a folder without entries.
      if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) return nullptr;
      Fail(folder, code);
    }
    return std::make_unique<Win32Search>(handle, data, folder);
  }

  std::string FullPath(const std::string& path) override {
    if (path.empty()) Fail(path, ERROR_PATH_NOT_FOUND);
    // Must be exact: with a '?' in place of a character the text would name another path.
    return win32::FromWideExact(win32::FullWidePath(win32::ToWide(path), path));
  }

  bool MakeFolders(const std::string& path) override {
    const std::wstring full = Extended(path);
    // Each level in turn; an existing level (or one we may not create but may enter) is fine,
    // so only the final check decides.
    for (std::size_t i = RootLength(full); i <= full.size(); ++i) {
      if (i == full.size() || full[i] == L'\\') {
        // "\\?\C:\a\b" starts at 7 and creates "\\?\C:\a" at 8 and the whole path at 10. The test
        // of the previous character skips a bare root and a trailing backslash.
        if (i > 0 && full[i - 1] != L'\\') CreateDirectoryW(full.substr(0, i).c_str(), nullptr);
      }
    }
    // An empty path has created nothing and ends here with false, as does a path where a plain
    // file has the name.
    const DWORD attributes = GetFileAttributesW(full.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  std::unique_ptr<OutputFile> Create(const std::string& path) override {
    // CREATE_ALWAYS empties an existing file. Others may read while we write, but a second writer
    // is refused.
    return std::make_unique<Win32Output>(
        OpenOrFail(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), path);
  }

  std::unique_ptr<OutputFile> Append(const std::string& path) override {
    // Append-only access: every write lands at the end, and nothing can empty the file.
    return std::make_unique<Win32Output>(
        OpenOrFail(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS), path);
  }

  std::unique_ptr<InputFile> OpenRead(const std::string& path) override {
    // Sharing write access too lets a reader in while a file is being appended to.
    return std::make_unique<Win32Input>(
        OpenOrFail(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING), path);
  }

  std::uint64_t SizeForUpdate(const std::string& path) override {
    // Write access is asked for although only the size is read, so a file that is read-only or in
    // use elsewhere fails here and not at the later update.
    win32::Handle handle(
        OpenOrFail(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
    LARGE_INTEGER size{};
    const BOOL ok = GetFileSizeEx(handle.get(), &size);
    // Saved before the close can change it. A failed size query is reported first, a failed close
    // only when the query went well.
    const DWORD code = GetLastError();
    if (!handle.Close() && ok) Fail(path);
    if (!ok) Fail(path, code);
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void DeleteTree(const std::string& path) override {
    const std::wstring extended = Extended(path);
    const DWORD attributes = GetFileAttributesW(extended.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) Fail(path);
    // A link or junction goes as itself, never what it points to.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      // RemoveDirectoryW takes only an empty folder, so the entries go first, each under its full
      // program path.
      for (const std::string& name : EntryNames(path)) DeleteTree(path + "\\" + name);
      if (!RemoveDirectoryW(extended.c_str())) Fail(path);
      return;
    }
    // DeleteFileW refuses a read-only file, so the attribute is cleared first. If that fails, the
    // deletion below fails too and reports it.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
      SetFileAttributesW(extended.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    // A link to a folder carries the directory attribute and needs RemoveDirectoryW, which removes
    // the link alone.
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                             ? RemoveDirectoryW(extended.c_str())
                             : DeleteFileW(extended.c_str());
    if (!removed) Fail(path);
  }

  // Others may read the file while it is held, never write it: a second holder's open for
  // writing is a sharing violation.
  std::unique_ptr<HeldFile> Hold(const std::string& path) override {
    // OPEN_ALWAYS keeps the content of an existing file and creates a new one empty, so Before is
    // then empty. When another holder has it, OpenOrFail throws with kInUse.
    win32::Handle handle(
        OpenOrFail(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS));
    std::string before;
    char buffer[4096];
    for (DWORD read = 0;;) {
      if (!ReadFile(handle.get(), buffer, sizeof buffer, &read, nullptr)) Fail(path);
      if (read == 0) break;
      before.append(buffer, read);
    }
    // The same open handle moves into the held file. Closing and reopening it would let another
    // process take the file in between.
    return std::make_unique<Win32Held>(handle.Release(), path, std::move(before));
  }

  std::uint64_t Size(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Extended(path).c_str(), GetFileExInfoStandard, &data)) Fail(path);
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  bool FileExists(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Extended(path).c_str());
    // A path that cannot be queried, for whatever reason, counts as not existing; a link counts by
    // its own attributes, not by its target's.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  bool FolderExists(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Extended(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  LocalTime LastWriteTime(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Extended(path).c_str(), GetFileExInfoStandard, &data)) Fail(path);
    // The local time of that moment, with the daylight saving rule of its date, as the clock
    // on the wall showed it then.
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    // The stored time is universal and has to be split into fields first, as the conversion to
    // local time works on those. A null zone means the one set on this machine.
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
      Fail(path);
    return LocalTime{local.wYear,   local.wMonth,  local.wDay,         local.wHour,
                     local.wMinute, local.wSecond, local.wMilliseconds};
  }

  void Remove(const std::string& path) override {
    // Windows itself refuses to delete a read-only file, so the test that the Linux side makes
    // beforehand is not needed here.
    if (!DeleteFileW(Extended(path).c_str())) Fail(path);
  }

  void Replace(const std::string& from, const std::string& to) override {
    // Copying is not allowed by the flags, so a move to another volume fails instead of becoming a
    // slow copy that could stop half way.
    if (!MoveFileExW(Extended(from).c_str(), Extended(to).c_str(), MOVEFILE_REPLACE_EXISTING))
      Fail(to);
  }

  void Move(const std::string& from, const std::string& to) override {
    // Without MOVEFILE_REPLACE_EXISTING an existing `to` makes the move fail.
    if (!MoveFileExW(Extended(from).c_str(), Extended(to).c_str(), 0)) Fail(to);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  // Built at the first call and shared by all callers; C++ makes this first construction happen
  // once even when threads race for it.
  static Win32FileSystem fs;
  return fs;
}

}  // namespace platform
