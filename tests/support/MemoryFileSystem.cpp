/*
 * Keeps files and folders in memory so that tests can run the program's file handling without a
 * disk, plan its failures and look at the result. The tree is the map nodes_, from path key to
 * node, and a folder's node also lists its children's names; Ensure, RemoveTree, Remove and Move
 * keep both in step. Operations such as Create or OpenRead first call Use, which counts them and
 * throws a planned failure before the tree changes, while setup helpers such as AddFile bypass it.
 * The handles given out keep a reference to the file system and a path, not a node, so they must
 * not outlive it, and they look the file up again at each use.
 */
#include "tests/support/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/Error.h"
#include "platform/FullPath.h"
#include "platform/PathText.h"

namespace testing_support {

namespace {

// Paths split at backslashes that are whole characters: the second byte of 表 is none.
std::size_t LastSeparator(const std::string& key) {
  // The scan has to run from the front: whether a byte is a character of its own depends on the
  // byte before it. Gives npos when there is no separator.
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < key.size(); i += platform::cp932::CharLength(key, i))
    if (key[i] == '\\') last = i;
  return last;
}

// Gives an empty string for a key without a separator, such as "C:", which Ensure takes as the top
// of the tree.
std::string ParentOf(const std::string& key) {
  std::size_t slash = LastSeparator(key);
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

std::string NameOf(const std::string& key) {
  std::size_t slash = LastSeparator(key);
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

// Takes the folder's names when the search starts, as a directory read ahead would; a name
// whose entry has gone by the time it is due is passed over, and a folder removed mid-search
// ends its search.
std::uint64_t TimeNumber(const platform::LocalTime& t) {
  // A mixed-radix number, good for comparing times but not for measuring between them. Each factor
  // exceeds the largest value of its field, so order is kept: December 2026 gives 2026 * 13 + 12 =
  // 26350, January 2027 gives 26352. The cast comes first because the full product is far beyond
  // 32 bits.
  auto u = [](int v) { return static_cast<std::uint64_t>(v); };
  return (((((u(t.year) * 13 + u(t.month)) * 32 + u(t.day)) * 24 + u(t.hour)) * 60 + u(t.minute)) *
              60 +
          u(t.second)) *
             1000 +
         u(t.millisecond);
}

class MemorySearch : public platform::FolderSearch {
 public:
  MemorySearch(MemoryFileSystem& fs, std::string key, std::vector<std::string> names)
      : fs_(fs), key_(std::move(key)), names_(std::move(names)) {}

  bool Next(platform::SearchEntry& entry) override {
    // The two dot entries count as uses too, so in a fresh file system a failure planned for the
    // third kNextEntry meets the first real name.
    fs_.Use(MemoryFileSystem::Op::kNextEntry, key_);
    // Positions 0 and 1 stand for "." and "..", so names_ is read at position_ - 2. An empty
    // folder still yields these two entries.
    if (position_ < 2) {
      entry = {position_ == 0 ? "." : "..", platform::kDirectory, 0, true, ""};
      ++position_;
      return true;
    }
    if (fs_.Find(key_) == nullptr) return false;
    while (position_ - 2 < names_.size()) {
      const std::string& name = names_[position_ - 2];
      // Moves on before the lookup, otherwise a name whose entry is gone would be tried again
      // forever.
      ++position_;
      const MemoryFileSystem::Node* child = fs_.Find(key_ + "\\" + name);
      if (child == nullptr) continue;
      entry.name = name;
      entry.attributes = child->attributes;
      entry.size = child->folder ? 0 : (child->sized ? child->size : child->content.size());
      entry.nameExact = child->utf8Name.empty();
      entry.utf8Name = child->utf8Name;
      entry.writeTime = child->folder ? 0 : TimeNumber(child->written);
      return true;
    }
    return false;
  }

 private:
  MemoryFileSystem& fs_;
  std::string key_;
  std::vector<std::string> names_;
  std::size_t position_ = 0;
};

// Serves both Create and Append: it only adds at the end, and Create has emptied the file
// beforehand. If the file is removed or replaced away while open, the next Write throws from
// FileNode.
class MemoryOutput : public platform::OutputFile {
 public:
  MemoryOutput(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  void Write(std::string_view bytes) override {
    fs_.Use(MemoryFileSystem::Op::kWrite, path_);
    MemoryFileSystem::Node& node = fs_.FileNode(path_);
    node.content.append(bytes);
    node.written = fs_.clock;
    // Stays set until Flush, as Close does not clear it; Replace counts files moved in this state.
    node.unflushed = true;
  }
  void Flush() override {
    fs_.Use(MemoryFileSystem::Op::kFlush, path_);
    fs_.FileNode(path_).unflushed = false;
  }
  void Close() override { fs_.Use(MemoryFileSystem::Op::kClose, path_); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
};

class MemoryHeld : public platform::HeldFile {
 public:
  MemoryHeld(MemoryFileSystem& fs, std::string path, std::string before)
      : fs_(fs), path_(std::move(path)), before_(std::move(before)) {}
  // Dropping the object ends the hold but leaves the file on the disk; Release also removes the
  // file.
  ~MemoryHeld() override { fs_.held.erase(path_); }
  const std::string& Before() const override { return before_; }
  void Write(std::string_view content) override {
    fs_.Use(MemoryFileSystem::Op::kWrite, path_);
    // Replaces the whole content, unlike MemoryOutput::Write, which appends.
    fs_.FileNode(path_).content = std::string(content);
  }
  void Release() override {
    // The hold ends before the removal, so it is gone even when Remove throws and the file stays.
    fs_.held.erase(path_);
    fs_.Remove(path_);
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::string before_;
};

class MemoryInput : public platform::InputFile {
 public:
  MemoryInput(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    fs_.Use(MemoryFileSystem::Op::kRead, path_);
    const std::string& content = fs_.FileNode(path_).content;
    // With 10 bytes, position 8 and room for 4, n is 2, and the next call gives 0 for the end. The
    // inner min keeps the subtraction from wrapping round when the file has become shorter than
    // the position.
    std::size_t n = std::min(size, content.size() - std::min(position_, content.size()));
    std::memcpy(buffer, content.data() + position_, n);
    position_ += n;
    return n;
  }
  bool SeekTo(std::uint64_t offset) override {
    fs_.Use(MemoryFileSystem::Op::kSeek, path_);
    // The end itself is a valid target; beyond it the position stays as it was.
    if (offset > fs_.FileNode(path_).content.size()) return false;
    position_ = static_cast<std::size_t>(offset);
    return true;
  }
  void Close() override { fs_.Use(MemoryFileSystem::Op::kClose, path_); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::size_t position_ = 0;
};

}  // namespace

// Makes "C:\data\" and "C:\data" the same entry. Lookups in nodes_ have to use this form.
std::string MemoryFileSystem::Key(const std::string& path) {
  std::string key = path;
  while (platform::path::EndsWithBackslash(key)) key.pop_back();
  return key;
}

MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) const {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

// Throws the same error for a missing path and for a folder, so callers get a file or an
// exception.
MemoryFileSystem::Node& MemoryFileSystem::FileNode(const std::string& path) {
  Node* node = Find(path);
  if (node == nullptr || node->folder) throw platform::Error("File not found", path);
  return *node;
}

// Returns an existing node whatever its kind; `folder` counts only for a new one. Missing parents
// are made first: "C:\a\b.txt" in an empty tree makes "C:", then "C:\a", then the file. The name
// enters the parent's list only when the node is new, so it is listed once.
MemoryFileSystem::Node& MemoryFileSystem::Ensure(const std::string& key, bool folder) {
  auto it = nodes_.find(key);
  if (it != nodes_.end()) return it->second;
  std::string parent = ParentOf(key);
  if (!parent.empty()) Ensure(parent, true).children.push_back(NameOf(key));
  Node& node = nodes_[key];
  node.folder = folder;
  node.attributes = folder ? platform::kDirectory : platform::kArchive;
  return node;
}

void MemoryFileSystem::AddFolder(const std::string& path, std::uint32_t attributes) {
  Ensure(Key(path), true).attributes = attributes;
}

void MemoryFileSystem::AddFile(const std::string& path, const std::string& content,
                               std::uint32_t attributes) {
  Node& node = Ensure(Key(path), false);
  node.content = content;
  node.attributes = attributes;
  node.written = clock;
}

// Gives a file a size without its bytes, so a test can have huge files. Size and SizeForUpdate
// report the given number, while reading sees only the content.
void MemoryFileSystem::AddSizedFile(const std::string& path, std::uint64_t size,
                                    std::uint32_t attributes) {
  Node& node = Ensure(Key(path), false);
  node.size = size;
  node.sized = true;
  node.attributes = attributes;
}

// The path must exist already, since the result of Find is used directly; the same holds for the
// next two setters and SetLastWriteTime.
void MemoryFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
  Find(path)->readOnly = readOnly;
}

void MemoryFileSystem::SetNameNotHeld(const std::string& path, const std::string& utf8Name) {
  Find(path)->utf8Name = utf8Name;
}

void MemoryFileSystem::SetUnsearchable(const std::string& path) {
  Find(path)->searchable = false;
}

void MemoryFileSystem::RemoveTree(const std::string& path) {
  const std::string key = Key(path);
  Node* node = Find(key);
  if (node == nullptr) return;
  // Walks a copy, because each inner call erases its name from this node's own list.
  for (const std::string& child : std::vector<std::string>(node->children))
    RemoveTree(key + "\\" + child);
  Node* parent = Find(ParentOf(key));
  if (parent != nullptr) {
    auto& children = parent->children;
    // Relies on the name being in the list, where Ensure put it when it made the node.
    children.erase(std::find(children.begin(), children.end(), NameOf(key)));
  }
  nodes_.erase(key);
}

void MemoryFileSystem::FailNth(Op op, int n, const std::string& message,
                               platform::Error::Kind kind) {
  // Counts from now: after 3 uses of an operation, n = 1 plans the failure for use 4. Several
  // failures can wait for one operation.
  failures_[op].push_back({uses_[op] + n, message, kind});
}

void MemoryFileSystem::SetLastWriteTime(const std::string& path, const platform::LocalTime& time) {
  Find(path)->written = time;
}

int MemoryFileSystem::Uses(Op op) const {
  auto it = uses_.find(op);
  return it == uses_.end() ? 0 : it->second;
}

void MemoryFileSystem::Use(Op op, const std::string& path) {
  std::lock_guard<std::mutex> lock(uses_mutex_);
  // Runs with the mutex held, so the callback must not call an operation that itself goes through
  // Use. It may change the tree by the uncounted helpers, and the operation then sees that change.
  if (onUse) onUse(op, path);
  int use = ++uses_[op];
  for (const Failure& failure : failures_[op])
    if (failure.use == use) throw platform::Error(failure.message, path, failure.kind);
}

bool MemoryFileSystem::Exists(const std::string& path) const {
  return Find(path) != nullptr;
}

bool MemoryFileSystem::IsFolder(const std::string& path) const {
  const Node* node = Find(path);
  return node != nullptr && node->folder;
}

// A missing path gives an empty string just as an empty file does; Exists tells them apart.
std::string MemoryFileSystem::Content(const std::string& path) const {
  const Node* node = Find(path);
  return node == nullptr ? std::string() : node->content;
}

std::vector<std::string> MemoryFileSystem::Children(const std::string& path) const {
  const Node* node = Find(path);
  return node == nullptr ? std::vector<std::string>() : node->children;
}

std::unique_ptr<platform::FolderSearch> MemoryFileSystem::ListFolder(const std::string& folder) {
  Use(Op::kListFolder, folder);
  const Node* node = Find(folder);
  if (node == nullptr || !node->folder) throw platform::Error("Path not found", folder);
  if (!node->searchable) throw platform::Error("Access denied", folder);
  return std::make_unique<MemorySearch>(*this, Key(folder), node->children);
}

// Works on the text alone: the path need not exist, and the call is not counted by Use.
std::string MemoryFileSystem::FullPath(const std::string& path) {
  if (path.empty()) throw platform::Error("Path not found", path);
  return platform::FoldFullPath(currentFolder, path, true);
}

bool MemoryFileSystem::MakeFolders(const std::string& path) {
  try {
    Use(Op::kMakeFolders, path);
  } catch (const platform::Error&) {
    // This operation reports by its return value, so a planned failure becomes false here instead
    // of reaching the caller.
    return false;
  }
  const Node* existing = Find(path);
  if (existing != nullptr) return existing->folder;
  Ensure(Key(path), true);
  return true;
}

std::unique_ptr<platform::OutputFile> MemoryFileSystem::Create(const std::string& path) {
  Use(Op::kCreate, path);
  // Checked before Ensure, which would otherwise quietly make the missing folder.
  const Node* parent = Find(ParentOf(Key(path)));
  if (parent == nullptr || !parent->folder) throw platform::Error("Path not found", path);
  Node* node = Find(path);
  if (node != nullptr && (node->folder || node->readOnly))
    throw platform::Error("Access denied", path);
  Node& file = Ensure(Key(path), false);
  file.content.clear();
  file.written = clock;
  return std::make_unique<MemoryOutput>(*this, path);
}

std::unique_ptr<platform::OutputFile> MemoryFileSystem::Append(const std::string& path) {
  Use(Op::kAppend, path);
  Node* node = Find(path);
  if (node == nullptr) {
    const Node* parent = Find(ParentOf(Key(path)));
    // A path without a folder part has no parent to check and is accepted.
    if (!ParentOf(Key(path)).empty() && (parent == nullptr || !parent->folder))
      throw platform::Error("Path not found", path);
    Ensure(Key(path), false);
  } else if (node->folder || node->readOnly) {
    throw platform::Error("Access denied", path);
  }
  return std::make_unique<MemoryOutput>(*this, path);
}

std::unique_ptr<platform::InputFile> MemoryFileSystem::OpenRead(const std::string& path) {
  Use(Op::kOpenRead, path);
  // Called only for its exception when there is no such file.
  FileNode(path);
  return std::make_unique<MemoryInput>(*this, path);
}

// Unlike Size, refuses a read-only file. Both count as kSize, so a planned failure can meet
// either.
std::uint64_t MemoryFileSystem::SizeForUpdate(const std::string& path) {
  Use(Op::kSize, path);
  Node& node = FileNode(path);
  if (node.readOnly) throw platform::Error("Access denied", path);
  return node.sized ? node.size : node.content.size();
}

std::unique_ptr<platform::HeldFile> MemoryFileSystem::Hold(const std::string& path) {
  Use(Op::kHold, path);
  // Comes before anything else is touched, so the content of a file held elsewhere stays as it is.
  if (held.count(path) > 0)
    throw platform::Error("The file is held by another process", path,
                          platform::Error::Kind::kInUse);
  if (!Exists(path)) AddFile(path, "");
  held.insert(path);
  return std::make_unique<MemoryHeld>(*this, path, Content(path));
}

// Plays another process holding the file: no HeldFile is given out, so no destructor ends the
// hold.
void MemoryFileSystem::HoldElsewhere(const std::string& path, const std::string& content) {
  AddFile(path, content);
  held.insert(path);
}

std::uint64_t MemoryFileSystem::Size(const std::string& path) {
  Use(Op::kSize, path);
  const Node& node = FileNode(path);
  return node.sized ? node.size : node.content.size();
}

bool MemoryFileSystem::FileExists(const std::string& path) {
  Use(Op::kExists, path);
  const Node* node = Find(path);
  return node != nullptr && !node->folder;
}

bool MemoryFileSystem::FolderExists(const std::string& path) {
  Use(Op::kExists, path);
  return IsFolder(path);
}

platform::LocalTime MemoryFileSystem::LastWriteTime(const std::string& path) {
  Use(Op::kLastWriteTime, path);
  const Node* node = Find(path);
  if (node == nullptr) throw platform::Error("File not found", path);
  return node->written;
}

void MemoryFileSystem::DeleteTree(const std::string& path) {
  Use(Op::kDeleteTree, path);
  if (!Exists(path)) throw platform::Error("File not found", path);
  // Read-only marks are not looked at, unlike in Remove.
  RemoveTree(path);
}

void MemoryFileSystem::Remove(const std::string& path) {
  Use(Op::kRemove, path);
  Node& node = FileNode(path);
  if (node.readOnly) throw platform::Error("Access denied", path);
  std::string key = Key(path);
  Node* parent = Find(ParentOf(key));
  if (parent != nullptr) {
    auto& children = parent->children;
    children.erase(std::find(children.begin(), children.end(), NameOf(key)));
  }
  nodes_.erase(key);
}

void MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  Use(Op::kReplace, to);
  // A copy, since Remove destroys the source node before the target is written. Content, time,
  // attributes and flags all travel with it.
  Node moved = FileNode(from);
  if (moved.unflushed) ++unflushedReplaces;
  Node* target = Find(to);
  if (target != nullptr && (target->folder || target->readOnly))
    throw platform::Error("Access denied", to);
  // Counts as a kRemove use as well. If it throws, the target still has its old content.
  Remove(from);
  Ensure(Key(to), false) = moved;
}

void MemoryFileSystem::Move(const std::string& from, const std::string& to) {
  Use(Op::kMove, to);
  const std::string source = Key(from);
  const std::string target = Key(to);
  // Takes files and folders alike but never overwrites, whereas Replace takes a file and puts it
  // over an existing one.
  if (Find(source) == nullptr) throw platform::Error("File not found", from);
  if (Find(target) != nullptr) throw platform::Error("File exists", to);
  const Node* parent = Find(ParentOf(target));
  if (parent == nullptr || !parent->folder) throw platform::Error("Path not found", to);
  // The node and everything below it, under the new name.
  std::vector<std::pair<std::string, Node>> moved;
  // The added backslash keeps neighbours out: moving "C:\a" takes "C:\a\x.txt" but not "C:\ab".
  // Moved to "C:\b", the child's key becomes "C:\b" plus "\x.txt".
  for (const auto& [key, node] : nodes_)
    if (key == source || key.rfind(source + "\\", 0) == 0)
      moved.push_back({target + key.substr(source.size()), node});
  const Node top = *Find(source);
  // Takes the source's name out of its parent's list; the Ensure after it enters the new name in
  // the target's parent.
  RemoveTree(source);
  Ensure(target, top.folder);
  // Overwrites the fresh top node with the saved one and puts back those below it. They need no
  // Ensure, because children lists hold bare names and stay right under the new path.
  for (auto& [key, node] : moved) nodes_[key] = std::move(node);
}

}  // namespace testing_support
