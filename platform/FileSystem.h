#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"

// File services of the programs. Paths are code page 932 texts with backslashes, as the
// programs write them into scripts; each backend maps them to its own file system.
namespace platform {

// Attribute bits as the folder search reports them.
enum Attribute : std::uint32_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
  kReparsePoint = 0x400,
};

struct SearchEntry {
  std::string name;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  // False when code page 932 cannot hold the name exactly (or it holds a backslash): `name`
  // then shows '?' for what is not held, and names no entry on the disk.
  bool nameExact = true;
  std::string utf8Name;  // the name as the disk holds it, in UTF-8, when not exact
  // When a file was last written, as the file system counts time (only compared, never shown);
  // 0 for folders where the system does not say it without a further look.
  std::uint64_t writeTime = 0;
};

// One folder search: entries in the order the file system delivers them, "." and ".."
// included where the platform has them. Destroying the search ends it.
class FolderSearch {
 public:
  virtual ~FolderSearch() = default;
  // Fills `entry` with the next entry; false when there is none left.
  virtual bool Next(SearchEntry& entry) = 0;
};

// A file being written. Every write and the close throw platform::Error on failure.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Makes what was written reach the disk itself, past the system's cache: a file put in the
  // place of another by Replace after it is whole after a power cut, never empty or cut short.
  virtual void Flush() = 0;
  virtual void Close() = 0;
};

// A file being read in blocks. Read returns 0 at the end; failures throw platform::Error.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Goes on reading from byte `offset`. False, with the position unchanged, when the file is
  // shorter than that (it was replaced by a shorter one since the offset was taken).
  virtual bool SeekTo(std::uint64_t offset) = 0;
  virtual void Close() = 0;
};

// A file this process holds alone, as a lock: other processes may read it, but cannot hold or
// write it until this one lets go, which the system does for a process that ends in any way.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  // What the file held when this process took it: empty for a file made anew; otherwise what a
  // holder that is gone left in it.
  virtual const std::string& Before() const = 0;
  // Replaces the content; throws platform::Error on failure.
  virtual void Write(std::string_view content) = 0;
  // Lets go and removes the file; throws platform::Error when it cannot be removed.
  virtual void Release() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Starts listing every entry of `folder` (a folder path, with or without its trailing
  // backslash). Null when the folder holds nothing; throws platform::Error naming the folder
  // when the listing cannot start (missing folder, no access).
  virtual std::unique_ptr<FolderSearch> ListFolder(const std::string& folder) = 0;

  // Creates the folder with every missing parent; false when it does not exist afterwards.
  virtual bool MakeFolders(const std::string& path) = 0;

  // Creates the file anew for writing; an existing file of that name is replaced.
  virtual std::unique_ptr<OutputFile> Create(const std::string& path) = 0;

  // Opens the file for appending at its end; creates it only when it does not exist, so an
  // existing file is never emptied. Others may only read it while it is open.
  virtual std::unique_ptr<OutputFile> Append(const std::string& path) = 0;

  virtual std::unique_ptr<InputFile> OpenRead(const std::string& path) = 0;

  // Size in bytes, taken on the file opened for reading and writing, so a read-only or
  // locked file fails as it would for an update.
  virtual std::uint64_t SizeForUpdate(const std::string& path) = 0;

  // Size in bytes of a file, without opening it for writing.
  virtual std::uint64_t Size(const std::string& path) = 0;

  // True when `path` names a file (not a folder).
  virtual bool FileExists(const std::string& path) = 0;

  // True when `path` names a folder.
  virtual bool FolderExists(const std::string& path) = 0;

  // When the file or folder was last written, on the local clock.
  virtual LocalTime LastWriteTime(const std::string& path) = 0;

  virtual void Remove(const std::string& path) = 0;

  // Moves `from` over `to` in one step, replacing `to`.
  virtual void Replace(const std::string& from, const std::string& to) = 0;

  // The absolute form of a path text, as the system would open it: joined to the current
  // folder when relative, with "." and ".." folded by text, links not resolved. Throws
  // platform::Error when there is none (an empty text) or code page 932 cannot hold it.
  virtual std::string FullPath(const std::string& path) = 0;

  // Removes a folder with everything in it, or a file. Throws platform::Error at the first part
  // that cannot be removed.
  virtual void DeleteTree(const std::string& path) = 0;

  // Gives the file or folder `from` the new name `to`, which must not exist yet: nothing is
  // ever replaced.
  virtual void Move(const std::string& from, const std::string& to) = 0;

  // Holds the file, making it when missing. Throws platform::Error of kind kInUse when another
  // process holds it.
  virtual std::unique_ptr<HeldFile> Hold(const std::string& path) = 0;

  // Whole content of a small file; throws when it cannot be read.
  std::string ReadAll(const std::string& path);
  // The last `bytes` bytes of a file (all of a shorter one); throws when it cannot be read.
  std::string ReadTail(const std::string& path, std::uint64_t bytes);
  // The names of the entries of `folder`, without . and ..; throws as ListFolder does.
  std::vector<std::string> EntryNames(const std::string& folder);
  // Removes the file when it is there. One that is gone, also when another process removes it
  // in the meantime, is no failure. Returns whether this call removed it.
  bool RemoveIfThere(const std::string& path);
};

// The backend of this build.
FileSystem& RealFileSystem();

}  // namespace platform
