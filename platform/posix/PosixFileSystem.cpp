/*
 * Does the programs' file work on Linux: listing, reading, writing, holding, moving and deleting
 * files named by code page 932 paths. A path is turned into its UTF-8 form with '/' just before
 * the system call, while the text as given is kept for error messages. The opening methods return
 * objects that own their descriptor or directory stream and release it when destroyed, so a throw
 * half way leaks nothing. Failed calls end in Fail, which turns errno into a platform::Error. The
 * file system object itself holds no state; open files carry theirs in the returned objects.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/FullPath.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/Encoding.h"
#include "platform/posix/LocalClock.h"

namespace platform {

namespace {

using posix::ToNativePath;

// The default argument is evaluated at the call, so errno is read as the failed call left it. A
// caller that runs another system call in between must save the value and pass it, as
// SizeForUpdate does.
[[noreturn]] void Fail(const std::string& path, int error = errno) {
  throw Error(std::strerror(error), path);
}

// Works from the mode bits alone, not from what this user may do: 0444 gives kArchive and
// kReadOnly, 0644 only kArchive. A folder is never marked read-only.
std::uint32_t AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kDirectory;
  std::uint32_t attributes = kArchive;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kReadOnly;
  return attributes;
}

class PosixSearch : public FolderSearch {
 public:
  // Takes over the open stream; copying is deleted because two owners would call closedir on it
  // twice.
  PosixSearch(DIR* dir, std::string folder) : dir_(dir), folder_(std::move(folder)) {}
  ~PosixSearch() override { closedir(dir_); }
  PosixSearch(const PosixSearch&) = delete;
  PosixSearch& operator=(const PosixSearch&) = delete;

  bool Next(SearchEntry& entry) override {
    const dirent* d = readdir(dir_);
    if (d == nullptr) return false;
    // A backslash separates folders in the programs' paths: "..\\x" would lead out of the tree.
    Cp932Text name = posix::ToCp932(d->d_name, false);
    entry.name = std::move(name.text);
    entry.nameExact = name.exact;
    // The caller may pass the same entry again, so a name left from the previous call must go. The
    // field is filled only when the code page 932 name is not exact.
    entry.utf8Name.clear();
    // Bytes that are no UTF-8 (a name from another system) are shown as the '?' form.
    if (!name.exact)
      entry.utf8Name = posix::IsUtf8(d->d_name) ? d->d_name : posix::Cp932ToUtf8(entry.name);
    // These zeros stay for folders, links and entries that have vanished.
    entry.size = 0;
    entry.writeTime = 0;
    // Folders need no stat: the walk asks only files for their size.
    if (d->d_type == DT_DIR) {
      entry.attributes = kDirectory;
      return true;
    }
    // Files and links come here, and also entries of file systems that report DT_UNKNOWN instead
    // of a type.
    struct stat st {};
    // Looks up the raw name bytes relative to the open folder, so an entry whose name code page
    // 932 cannot hold is still found.
    if (fstatat(dirfd(dir_), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      entry.attributes = kArchive;  // vanished since it was listed
      return true;
    }
    if (S_ISLNK(st.st_mode)) {
      // Like a Windows reparse point: reported, but never walked into.
      struct stat target {};
      // This second look follows the link. When the target is gone it fails and the link counts as
      // a file.
      bool dir = fstatat(dirfd(dir_), d->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
      entry.attributes = kReparsePoint | (dir ? kDirectory : kArchive);
      return true;
    }
    // A folder of unknown d_type is recognised here after all: it gets kDirectory and keeps size
    // 0.
    entry.attributes = AttributesOf(st);
    if (!S_ISDIR(st.st_mode)) entry.size = static_cast<std::uint64_t>(st.st_size);
    // Nanoseconds since 1970: 2 s and 5 ns give 2000000005. The Windows search fills this field in
    // another unit, so values compare only within one platform.
    entry.writeTime = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                      static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    return true;
  }

 private:
  DIR* dir_;
  std::string folder_;
};

class PosixOutput : public OutputFile {
 public:
  PosixOutput(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  PosixOutput(const PosixOutput&) = delete;
  PosixOutput& operator=(const PosixOutput&) = delete;

  // Each write reaches the file at once: a full disk fails at the line that does not fit, not
  // later at the close, after the planner has already recorded its run.
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // The system may take fewer bytes than asked. If 4 of 10 are written, the next round starts
      // at the fifth byte with 6 left.
      ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(path_);
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void Flush() override {
    if (::fsync(fd_.get()) != 0) Fail(path_);
  }

  void Close() override {
    // The descriptor is given up even when the close fails, so the destructor does not close the
    // number a second time.
    if (!fd_.Close()) Fail(path_);
  }

 private:
  posix::Descriptor fd_;
  std::string path_;
};

class PosixInput : public InputFile {
 public:
  PosixInput(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  PosixInput(const PosixInput&) = delete;
  PosixInput& operator=(const PosixInput&) = delete;

  // May return fewer bytes than asked; 0 means the end of the file when `size` is not 0.
  std::size_t Read(char* buffer, std::size_t size) override {
    while (true) {
      ssize_t n = ::read(fd_.get(), buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) Fail(path_);
    }
  }

  bool SeekTo(std::uint64_t offset) override {
    struct stat st {};
    if (fstat(fd_.get(), &st) != 0) Fail(path_);
    // lseek would accept a position past the end, so the size is tested first. An offset equal to
    // the size is allowed, and the next Read then returns 0. On false the position has not moved.
    if (offset > static_cast<std::uint64_t>(st.st_size)) return false;
    if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) Fail(path_);
    return true;
  }

  void Close() override {
    if (!fd_.Close()) Fail(path_);
  }

 private:
  posix::Descriptor fd_;
  std::string path_;
};

// The flock taken in Hold belongs to the open file behind fd_, so it lasts as long as this object
// keeps the descriptor open.
class PosixHeld : public HeldFile {
 public:
  PosixHeld(posix::Descriptor fd, std::string path, std::string before)
      : fd_(std::move(fd)), path_(std::move(path)), before_(std::move(before)) {}

  const std::string& Before() const override { return before_; }

  void Write(std::string_view content) override {
    // Both steps are needed: Hold has read to the end, and ftruncate does not move the position.
    // After an old content of 5 bytes, a write without the lseek would start at offset 5, behind
    // five zero bytes.
    if (::ftruncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) != 0) Fail(path_);
    while (!content.empty()) {
      const ssize_t n = ::write(fd_.get(), content.data(), content.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(path_);
      content.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Removed while still held, so no other process can open the old file after it.
  void Release() override {
    // A file that is already gone is no failure, as the aim is reached.
    if (::unlink(ToNativePath(path_).c_str()) != 0 && errno != ENOENT) Fail(path_);
    if (!fd_.Close()) Fail(path_);
  }

 private:
  posix::Descriptor fd_;
  std::string path_;
  std::string before_;
};

// Returns a bare descriptor that the caller must wrap at once. O_CLOEXEC keeps it out of the
// programs we start; 0666 counts only when the file is created and is narrowed by the umask.
int OpenOrFail(const std::string& path, int flags) {
  int fd = ::open(ToNativePath(path).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) Fail(path);
  return fd;
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<FolderSearch> ListFolder(const std::string& folder) override {
    std::string native = ToNativePath(folder);
    // opendir refuses an empty name, so an empty folder text means the current folder.
    DIR* dir = opendir(native.empty() ? "." : native.c_str());
    if (dir == nullptr) Fail(folder);
    return std::make_unique<PosixSearch>(dir, folder);
  }

  bool MakeFolders(const std::string& path) override {
    std::string native = ToNativePath(path);
    // Starting at 1 keeps a leading '/' from giving an empty part. "a/b" makes "a", then "a/b".
    for (std::size_t i = 1; i <= native.size(); ++i) {
      if (i == native.size() || native[i] == '/') {
        std::string part = native.substr(0, i);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
      }
    }
    struct stat st {};
    // EEXIST is also reported when a plain file has the name, so only this test tells whether a
    // folder is there. An empty path skips the loop and gives false here.
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  std::unique_ptr<OutputFile> Create(const std::string& path) override {
    return std::make_unique<PosixOutput>(OpenOrFail(path, O_WRONLY | O_CREAT | O_TRUNC), path);
  }

  std::unique_ptr<OutputFile> Append(const std::string& path) override {
    return std::make_unique<PosixOutput>(OpenOrFail(path, O_WRONLY | O_CREAT | O_APPEND), path);
  }

  std::unique_ptr<InputFile> OpenRead(const std::string& path) override {
    return std::make_unique<PosixInput>(OpenOrFail(path, O_RDONLY), path);
  }

  std::uint64_t SizeForUpdate(const std::string& path) override {
    // Opened for writing although only the size is read: a file that could not be updated fails
    // here, before the caller relies on it.
    posix::Descriptor fd(OpenOrFail(path, O_RDWR));
    struct stat st {};
    int rc = fstat(fd.get(), &st);
    // Saved because the close below may change errno. A failed fstat is reported before a failed
    // close.
    int error = errno;
    if (!fd.Close() && rc == 0) Fail(path);
    if (rc != 0) Fail(path, error);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void DeleteTree(const std::string& path) override {
    const std::string native = ToNativePath(path);
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder is unlinked and its target is not
    // entered.
    if (::lstat(native.c_str(), &st) != 0) Fail(path);
    if (S_ISDIR(st.st_mode)) {
      // rmdir takes only an empty folder, so the entries go first. The joining backslash becomes
      // '/' when the deeper call converts its path.
      for (const std::string& name : EntryNames(path)) DeleteTree(path + "\\" + name);
      if (::rmdir(native.c_str()) != 0) Fail(path);
    } else if (::unlink(native.c_str()) != 0) {
      Fail(path);
    }
  }

  std::unique_ptr<HeldFile> Hold(const std::string& path) override {
    // No O_TRUNC: until the lock is ours the content belongs to another holder. A new file is
    // created empty and gives an empty Before.
    posix::Descriptor fd(OpenOrFail(path, O_RDWR | O_CREAT));
    // LOCK_NB makes a held file fail at once instead of waiting. The lock binds only those who
    // also ask for it; plain reads and writes pass.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK)
        throw Error("The file is held by another process", path, Error::Kind::kInUse);
      Fail(path);
    }
    std::string before;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(path);
      before.append(buffer, static_cast<std::size_t>(n));
    }
    return std::make_unique<PosixHeld>(std::move(fd), path, std::move(before));
  }

  std::uint64_t Size(const std::string& path) override {
    struct stat st {};
    if (::stat(ToNativePath(path).c_str(), &st) != 0) Fail(path);
    return static_cast<std::uint64_t>(st.st_size);
  }

  bool FileExists(const std::string& path) override {
    struct stat st {};
    return ::stat(ToNativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }

  std::string FullPath(const std::string& path) override {
    if (path.empty()) Fail(path, ENOENT);
    std::string current(4096, '\0');
    // ERANGE means the buffer is too short, so it doubles: 4096, then 8192, and so on.
    while (::getcwd(current.data(), current.size()) == nullptr) {
      if (errno != ERANGE) Fail(path);
      current.resize(current.size() * 2);
    }
    // Cuts off the zero padding, which would otherwise count as part of the folder name.
    current.resize(std::strlen(current.c_str()));
    // The programs speak Windows paths: '/' separators become backslashes.
    Cp932Text folder = posix::ToCp932(current);
    // A '?' in the text would name a different folder, so an inexact one is refused.
    if (!folder.exact) throw TextNotHeld(folder.text);
    return FoldFullPath(folder.text, path, false);
  }

  bool FolderExists(const std::string& path) override {
    struct stat st {};
    return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  LocalTime LastWriteTime(const std::string& path) override {
    struct stat st {};
    if (::stat(ToNativePath(path).c_str(), &st) != 0) Fail(path);
    return posix::LocalTimeOf(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  }

  void Remove(const std::string& path) override {
    RefuseReadOnly(path);
    if (::unlink(ToNativePath(path).c_str()) != 0) Fail(path);
  }

  void Replace(const std::string& from, const std::string& to) override {
    RefuseReadOnly(to);
    // rename puts the new file in place of an old one in a single step, so a reader finds either
    // the old or the new content under `to`.
    if (::rename(ToNativePath(from).c_str(), ToNativePath(to).c_str()) != 0) Fail(to);
  }

  void Move(const std::string& from, const std::string& to) override {
    const std::string source = ToNativePath(from);
    const std::string target = ToNativePath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return;
    // EINVAL leads on to the fallback; other errors are final, and a target that exists is
    // reported under its own name.
    if (errno != EINVAL) Fail(errno == EEXIST ? to : from);
    // A file system without the no-replace flag: test, then rename.
    struct stat st {};
    // lstat, so that a link whose target is gone also counts as existing.
    if (::lstat(target.c_str(), &st) == 0) Fail(to, EEXIST);
    if (::rename(source.c_str(), target.c_str()) != 0) Fail(from);
  }

 private:
  // unlink and rename ask only the folder; a read-only file must stay, as it does on Windows.
  static void RefuseReadOnly(const std::string& path) {
    // A path that cannot be looked up passes, which leaves the error to the unlink or rename that
    // follows.
    struct stat st {};
    if (::stat(ToNativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
        (AttributesOf(st) & kReadOnly) != 0)
      Fail(path, EACCES);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace platform
