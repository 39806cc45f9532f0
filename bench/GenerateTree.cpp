// Writes the source trees the benchmarks walk. Deterministic: the same shape, names and sizes
// every time. Files are empty but sized with ftruncate, so they cost inodes and no data blocks
// while the walk and du still see their apparent sizes.
//
//   GenerateTree plain DIR F2 F3 F4 F5   a regular tree: F2 folders at level 2, F3 in each of
//                                        those, and so on; files at every level
//   GenerateTree plain-ja DIR F2 ...      the same with Japanese names (UTF-8 on disk)
//   GenerateTree large DIR F2 F3 F4 F5   the regular shape with fewer files per folder, for a
//                                        tree of many folders (10 20 40 50: 408,224 folders,
//                                        4,164,344 files)
//   GenerateTree departments DIR          as teams file their work: departments, teams and
//                                        projects of mixed sizes, loose files at every level
//   GenerateTree flush DIR GROUPS        the shape on which one flush scan examines nearly
//                                        every entry of the run, each as deep as levels allow
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool japanese_ = false;
long files_ = 0;
long folders_ = 0;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "GenerateTree: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// Apparent size of the n-th file: 0 to 4095 bytes, spread by a multiplicative hash.
off_t SizeOf(long n) {
  return static_cast<off_t>((static_cast<unsigned long>(n) * 2654435761UL >> 8) % 4096);
}

int MakeFolder(int parent, const std::string& name) {
  if (mkdirat(parent, name.c_str(), 0755) != 0) Die("mkdir " + name);
  int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Die("open " + name);
  ++folders_;
  return fd;
}

void MakeFiles(int folder, int count) {
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, japanese_ ? "\u8cc7\u6599%04d.txt" : "f%04d.txt", i);
    int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Die(std::string("create ") + name);
    if (ftruncate(fd, SizeOf(files_++)) != 0) Die("size");
    close(fd);
  }
}

std::string FolderName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, japanese_ ? "\u30d5\u30a9\u30eb\u30c0%04d" : "d%04d", i);
  return name;
}

// Files per folder by level (index 0 is the source folder): together with the fan-outs
// 12, 10, 25, 24 this makes exactly 1,000,000 files in 75,132 folders.
constexpr int kFilesAt[] = {4, 33, 30, 20, 13};
// The large tree's: ten files in each of its many last folders.
constexpr int kLargeFilesAt[] = {4, 20, 20, 20, 10};
const int* filesAt_ = kFilesAt;

long lastLevelParents_ = 0;

// The last level's fan-out varies from half to one and a half times its base, in a cycle of
// base + 1 parents, so that only some of those parents exceed a limit; over a whole cycle
// the count is exact.
int FanOut(const std::vector<int>& fanout, std::size_t depth) {
  const int base = fanout[depth];
  if (depth + 1 < fanout.size() || base < 2) return base;
  const int half = base / 2;
  return base - half + static_cast<int>((lastLevelParents_++ * 7) % (2 * half + 1));
}

void Plain(int folder, const std::vector<int>& fanout, std::size_t depth) {
  MakeFiles(folder, filesAt_[depth < 4 ? depth : 4]);
  if (depth == fanout.size()) return;
  const int count = FanOut(fanout, depth);
  for (int i = 0; i < count; ++i) {
    int child = MakeFolder(folder, FolderName(i));
    Plain(child, fanout, depth + 1);
    close(child);
  }
}

// Names of the sub-folders in the order the file system delivers them.
std::vector<std::string> ReadOrder(int folder) {
  int fd = dup(folder);
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) Die("fdopendir");
  std::vector<std::string> names;
  while (const dirent* d = readdir(dir))
    if (d->d_name[0] != '.') names.emplace_back(d->d_name);
  closedir(dir);
  return names;
}

// A chain down to level 40 holds GROUPS small subtrees and one big folder S, the last one the
// search delivers. Nothing exceeds a file limit of 50,000 until S returns, so the flush scan
// after S examines every entry made so far: all of them lie 41 to 49 levels deep, and each
// small subtree is flushed as one group. 1,000,000 files as in the plain tree.
void Flush(int root, int groups) {
  constexpr int kChainEnd = 40;   // level of the folder holding the groups and S
  constexpr int kGroupDepth = 7;  // folders between a group folder and its leaves
  constexpr int kLeaves = 28;
  int folder = dup(root);
  for (int level = 2; level <= kChainEnd; ++level) {
    int child = MakeFolder(folder, "c" + std::to_string(level));
    close(folder);
    folder = child;
  }
  for (int i = 0; i <= groups; ++i) close(MakeFolder(folder, FolderName(i)));
  const std::vector<std::string> order = ReadOrder(folder);
  for (std::size_t n = 0; n < order.size(); ++n) {
    int top = openat(folder, order[n].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) Die("open " + order[n]);
    if (n + 1 < order.size()) {  // a small group: 450 files in 36 folders
      MakeFiles(top, 2);
      int inner = dup(top);
      for (int d = 0; d < kGroupDepth; ++d) {
        int child = MakeFolder(inner, "a" + std::to_string(d));
        close(inner);
        inner = child;
      }
      for (int leaf = 0; leaf < kLeaves; ++leaf) {
        int child = MakeFolder(inner, FolderName(leaf));
        MakeFiles(child, 16);
        close(child);
      }
      close(inner);
    } else {  // S: the rest of the folders and files, one level below it
      const long leaves = 75132 - folders_;
      const long perLeaf = (1000000 - files_) / (leaves > 0 ? leaves : 1);
      for (long leaf = 0; leaf < leaves; ++leaf) {
        int child = MakeFolder(top, FolderName(static_cast<int>(leaf)));
        MakeFiles(child, static_cast<int>(perLeaf));
        close(child);
      }
      MakeFiles(top, static_cast<int>(1000000 - files_));
    }
    close(top);
  }
  close(folder);
}

// A deterministic stream of numbers (xorshift), so the tree is the same every time.
class Random {
 public:
  int Between(int low, int high) {  // low to high, both included
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return low + static_cast<int>(state_ % static_cast<unsigned long>(high - low + 1));
  }
  // Most small, a few large: even odds for each power of two between low and high.
  int Skewed(int low, int high) {
    int bits = 0;
    while ((low << (bits + 1)) <= high) ++bits;
    const int from = low << Between(0, bits);
    return Between(from, std::min(high, from * 2));
  }

 private:
  unsigned long state_ = 88172645463325252UL;
};

// A project: its files directly in it, or spread over subfolders (years, or work and archive),
// some of which hold subfolders of their own.
void Project(int folder, int files, Random& random) {
  const int parts = files > 100 && random.Between(0, 2) > 0 ? random.Between(2, 6) : 0;
  if (parts == 0) {
    MakeFiles(folder, files);
    return;
  }
  MakeFiles(folder, random.Between(0, 4));
  for (int p = 0; p < parts; ++p) {
    int part = MakeFolder(folder, std::to_string(2018 + p));
    const int share = files / parts;
    if (share > 300 && random.Between(0, 1) == 0) {
      MakeFiles(part, share / 5);
      for (const char* inner : {"docs", "data", "mail", "old"}) {
        int child = MakeFolder(part, inner);
        MakeFiles(child, share / 5);
        close(child);
      }
    } else {
      MakeFiles(part, share);
    }
    close(part);
  }
}

void Departments(int root) {
  Random random;
  char name[32];
  MakeFiles(root, 6);
  for (int d = 0; d < 12; ++d) {
    std::snprintf(name, sizeof name, "dept%02d", d);
    int dept = MakeFolder(root, name);
    MakeFiles(dept, random.Between(0, 12));
    const int teams = random.Between(2, 6);
    for (int t = 0; t < teams; ++t) {
      std::snprintf(name, sizeof name, "team%d", t);
      int team = MakeFolder(dept, name);
      MakeFiles(team, random.Between(0, 20));
      const int projects = random.Between(3, 24);
      for (int p = 0; p < projects; ++p) {
        std::snprintf(name, sizeof name, "project%02d", p);
        int project = MakeFolder(team, name);
        Project(project, random.Skewed(3, 4000), random);
        close(project);
      }
      close(team);
    }
    close(dept);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: GenerateTree plain|plain-ja|large DIR F2 F3 ... | departments DIR | "
                 "flush DIR GROUPS\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mkdir(argv[2], 0755) != 0) Die(argv[2]);
  int root = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) Die(argv[2]);
  japanese_ = mode == "plain-ja";
  if (mode == "large") filesAt_ = kLargeFilesAt;
  if (mode == "plain" || japanese_ || mode == "large") {
    std::vector<int> fanout;
    for (int i = 3; i < argc; ++i) fanout.push_back(std::atoi(argv[i]));
    Plain(root, fanout, 0);
  } else if (mode == "flush" && argc == 4) {
    Flush(root, std::atoi(argv[3]));
  } else if (mode == "departments") {
    Departments(root);
  } else {
    std::fprintf(stderr, "GenerateTree: unknown mode %s\n", mode.c_str());
    return 2;
  }
  close(root);
  std::printf("%ld folders, %ld files\n", folders_, files_);
  return 0;
}
