#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"

// A file system in memory for tests, after ninja's VirtualFileSystem: folders list their entries
// in the order the test adds them, with any attributes and any size, and any operation can be
// made to fail on its n-th use.
namespace testing_support {

class MemoryFileSystem : public platform::FileSystem {
 public:
  enum class Op {
    kListFolder,
    kNextEntry,
    kMakeFolders,
    kCreate,
    kAppend,
    kOpenRead,
    kRead,
    kWrite,
    kClose,
    kSize,
    kExists,
    kRemove,
    kReplace,
    kMove,
    kLastWriteTime,
    kSeek,
    kHold,
    kDeleteTree,
    kFlush,
  };

  // Paths use backslashes ("D:\src\A"); a trailing backslash is ignored. Parents are made.
  void AddFolder(const std::string& path, std::uint32_t attributes = platform::kDirectory);
  void AddFile(const std::string& path, const std::string& content = "",
               std::uint32_t attributes = platform::kArchive);
  // A file whose search size is `size` without holding that many bytes.
  void AddSizedFile(const std::string& path, std::uint64_t size,
                    std::uint32_t attributes = platform::kArchive);
  void SetReadOnly(const std::string& path, bool readOnly);
  // The entry's name is one that code page 932 cannot hold: the search reports the last name
  // of `path` (with '?' for what is not held) as not exact, and `utf8Name` as the disk's own.
  void SetNameNotHeld(const std::string& path, const std::string& utf8Name);
  // The folder's search fails as for a folder without access.
  void SetUnsearchable(const std::string& path);
  // Removes a file or a folder with everything in it, as another program might mid-run.
  void RemoveTree(const std::string& path);
  // The folder that relative paths start from.
  std::string currentFolder = "C:\\work\\";
  // Called at every use of an operation, before it acts: lets a test change the disk mid-run.
  std::function<void(Op, const std::string&)> onUse;

  // Makes the n-th use of `op` from now on fail (n = 1: the next one) with `message`.
  void FailNth(Op op, int n, const std::string& message = "I/O error",
               platform::Error::Kind kind = platform::Error::Kind::kOther);
  // The local time that writes (and AddFile) stamp on files from now on; a test moves it on.
  platform::LocalTime clock{2026, 12, 15, 4, 0, 0, 0};
  void SetLastWriteTime(const std::string& path, const platform::LocalTime& time);
  int Uses(Op op) const;
  // Replaces whose file was written and not flushed since: after a power cut, an empty or cut
  // file in the place of a whole one.
  int unflushedReplaces = 0;

  bool Exists(const std::string& path) const;
  bool IsFolder(const std::string& path) const;
  std::string Content(const std::string& path) const;
  // Entry names of a folder in their order.
  std::vector<std::string> Children(const std::string& path) const;

  std::unique_ptr<platform::FolderSearch> ListFolder(const std::string& folder) override;
  std::string FullPath(const std::string& path) override;
  bool MakeFolders(const std::string& path) override;
  std::unique_ptr<platform::OutputFile> Create(const std::string& path) override;
  std::unique_ptr<platform::OutputFile> Append(const std::string& path) override;
  std::unique_ptr<platform::InputFile> OpenRead(const std::string& path) override;
  std::uint64_t SizeForUpdate(const std::string& path) override;
  std::uint64_t Size(const std::string& path) override;
  std::unique_ptr<platform::HeldFile> Hold(const std::string& path) override;
  // Files held, by this program's runs or, as a test makes them, by another process.
  std::set<std::string> held;
  void HoldElsewhere(const std::string& path, const std::string& content);
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  platform::LocalTime LastWriteTime(const std::string& path) override;
  void Remove(const std::string& path) override;
  void Replace(const std::string& from, const std::string& to) override;
  void Move(const std::string& from, const std::string& to) override;
  void DeleteTree(const std::string& path) override;

  // Counts a use of `op` and throws when it is due to fail. Used by the open files too.
  void Use(Op op, const std::string& path);

  struct Node {
    bool folder = false;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::string content;
    bool sized = false;  // size given without content
    bool searchable = true;
    bool readOnly = false;
    bool unflushed = false;  // written since its last flush
    std::string utf8Name;    // set when the name is not held
    platform::LocalTime written;
    std::vector<std::string> children;
  };
  Node* Find(const std::string& path);
  const Node* Find(const std::string& path) const;
  Node& FileNode(const std::string& path);

 private:
  static std::string Key(const std::string& path);
  Node& Ensure(const std::string& key, bool folder);

  std::map<std::string, Node> nodes_;
  std::map<Op, int> uses_;
  struct Failure {
    int use;
    std::string message;
    platform::Error::Kind kind;
  };
  std::map<Op, std::vector<Failure>> failures_;
  std::mutex uses_mutex_;  // runplan walks folders in lanes
};

}  // namespace testing_support
