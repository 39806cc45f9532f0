// Trees that a user's disk may hold and that a walk must survive: awkward names, names that
// differ only in case, folders that vanish during the walk, and the deepest trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Texts.h"
#include "platform/Error.h"
#include "tests/support/PlannerFixture.h"
#include "tests/support/WindowFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::ParcelorFixture;
using testing_support::PlannerFixture;
using Op = MemoryFileSystem::Op;
using Lines = std::vector<std::string>;

const std::string kHyou = "\x95\x5C";  // 表: second byte 0x5C
const std::string kSo = "\x83\x5C";    // ソ: second byte 0x5C

Lines ScriptLines(const std::string& script) {
  Lines lines;
  std::size_t at = 0;
  for (std::size_t end; (end = script.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(script.substr(at, end - at));
  EXPECT_EQ(at, script.size()) << "every line ends with CR LF";
  return lines;
}

// The mknmz line of each group of ci.bat.
Lines IndexedFolders(const std::string& script) {
  Lines folders;
  const Lines lines = ScriptLines(script);
  EXPECT_EQ(lines.size() % 3, 0u);
  for (std::size_t i = 1; i < lines.size(); i += 3) folders.push_back(lines[i]);
  return folders;
}

// The mknmz line of group `group` with `argument`, the folder as the script must carry it.
std::string MknmzLine(int group, const std::string& argument) {
  char g[32];
  std::snprintf(g, sizeof g, "D:\\idx\\1_%4.4d", group);
  return "cmd /c mknmz -U -O " + std::string(g) + " " + argument + " 1>" + g + ".log 2>" + g +
         ".err";
}

TEST(HostileTree, AwkwardNamesEachBecomeTheirOwnGroup) {
  // Every folder exceeds the limit of 2 files, so each is marked and indexed on its own. Each
  // row: the name, and the folder as the script line must carry it.
  const std::pair<std::string, std::string> names[] = {
      {"a b", R"("D:\src\a b\\")"},
      {"R&D", R"("D:\src\R&D\\")"},
      {"(x)", R"("D:\src\(x)\\")"},
      {"x^y", R"("D:\src\x^y\\")"},
      {"100%", R"(D:\src\100%%\)"},
      {"%~dp0", R"("D:\src\%%~dp0\\")"},
      {"bang!", R"("D:\src\bang!\\")"},
      {"a;b", R"("D:\src\a;b\\")"},
      {"a,b", R"("D:\src\a,b\\")"},
      {"a=b", R"("D:\src\a=b\\")"},
      {kHyou, "D:\\src\\" + kHyou + "\\"},
      {kSo + "ft", "D:\\src\\" + kSo + "ft\\"},
      {"Ab", R"(D:\src\Ab\)"},
      {"AB", R"(D:\src\AB\)"},
      {"ab", R"(D:\src\ab\)"},
      {"a b ", R"("D:\src\a b \\")"},
      {"x & echo INJECTED", R"("D:\src\x & echo INJECTED\\")"},
      {"[1]", R"("D:\src\[1]\\")"},
      {"a'b", R"("D:\src\a'b\\")"},
      {"~x", R"("D:\src\~x\\")"},
  };
  PlannerFixture f;
  std::vector<std::pair<std::string, int>> tree;
  for (const auto& [name, argument] : names) tree.push_back({name, 3});
  f.AddTree("D:\\src", tree);
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "2", "100000000");
  Lines expected;
  int group = 0;
  for (const auto& [name, argument] : names) expected.push_back(MknmzLine(++group, argument));
  EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")), expected);
  EXPECT_EQ(plan.totalFiles, static_cast<int>(3 * std::size(names)));
}

TEST(HostileTree, ANameEndingInA5CSecondByteGetsItsOwnBackslash) {
  // 表 under 表: the walk must not take the second byte for a separator, or the child's path
  // would lose its backslash and the parent would no longer be found in it.
  PlannerFixture f;
  f.AddTree("D:\\src", {{kHyou + "\\" + kHyou, 3}, {kHyou + "\\x", 1}, {"y", 1}});
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "2", "100000000");
  const std::string parent = "D:\\src\\" + kHyou + "\\";
  const std::string child = parent + kHyou + "\\";
  EXPECT_EQ(PlannerFixture::Folders(plan), (Lines{child, parent + "x\\", parent, "D:\\src\\y\\"}));
  // The child and its sibling are groups; the parent is covered by the entry before it.
  EXPECT_EQ(
      IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")),
      (Lines{MknmzLine(1, child), MknmzLine(2, parent + "x\\"), MknmzLine(3, "D:\\src\\y\\")}));
}

TEST(HostileTree, NamesThatDifferOnlyInCaseAreNotCoveredByEachOther) {
  // On a disk that tells case apart, "A" holds "a": neither entry may swallow the other.
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A\\a", 3}, {"A\\b", 1}, {"a", 3}});
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "2", "100000000");
  EXPECT_EQ(PlannerFixture::Folders(plan),
            (Lines{"D:\\src\\A\\a\\", "D:\\src\\A\\b\\", "D:\\src\\A\\", "D:\\src\\a\\"}));
  EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")),
            (Lines{MknmzLine(1, "D:\\src\\A\\a\\"), MknmzLine(2, "D:\\src\\A\\b\\"),
                   MknmzLine(3, "D:\\src\\a\\")}));
}

TEST(HostileTree, NamesNoScriptLineCanCarryLeaveThePlanAndNothingElse) {
  // Possible on Linux disks only: a quote or a line break in a name would end the argument or
  // the line and let the rest of the name run as a command.
  // And on any disk: %PATH% would reach mknmz as the search path, expanded by "cmd /c".
  for (const std::string name : {"a\"& echo INJECTED", "a\r\necho INJECTED", "%PATH%"}) {
    PlannerFixture f;
    f.AddTree("D:\\src", {{"A", 3}, {name, 3}, {"B", 3}});
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "2", "100000000");
    EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")),
              (Lines{MknmzLine(1, "D:\\src\\A\\"), MknmzLine(2, "D:\\src\\B\\")}));
    ASSERT_EQ(plan.leftOut.size(), 1u);
    EXPECT_EQ(plan.leftOut[0].folder, "D:\\src\\" + name + "\\");
  }
}

TEST(HostileTree, FoldersRemovedDuringTheWalkCountAsWhatWasSeen) {
  struct Case {
    const char* title;
    Op when;
    std::string at;      // the path whose search triggers the removal
    int after;           // on this use of that path
    std::string remove;  // what another program removes then
    Lines plan;
    int total;
  };
  const Case cases[] = {
      // B was listed, so it is an entry: empty now, a later sibling of the marked A.
      {"a folder removed before its search starts",
       Op::kListFolder,
       "D:\\src\\B\\",
       1,
       "D:\\src\\B",
       {"D:\\src\\A\\", "D:\\src\\B\\", "D:\\src\\C\\"},
       6},
      {"a folder removed while its entries are read",
       Op::kNextEntry,
       "D:\\src\\B",
       3,
       "D:\\src\\B",
       {"D:\\src\\A\\", "D:\\src\\B\\", "D:\\src\\C\\"},
       6},
      {"a later sibling removed before it is reached",
       Op::kListFolder,
       "D:\\src\\A\\",
       1,
       "D:\\src\\C",
       {"D:\\src\\A\\", "D:\\src\\B\\"},
       6},
      {"the source folder removed mid-walk",
       Op::kListFolder,
       "D:\\src\\B\\",
       1,
       "D:\\src",
       {"D:\\src\\A\\", "D:\\src\\B\\"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PlannerFixture f;
    f.AddTree("D:\\src", {{"A", 3}, {"B", 3}, {"C", 3}});
    int seen = 0;
    f.fs.onUse = [&](Op op, const std::string& path) {
      if (op == c.when && path == c.at && ++seen == c.after) f.fs.RemoveTree(c.remove);
    };
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "2", "100000000");
    EXPECT_EQ(PlannerFixture::Folders(plan), c.plan);
    EXPECT_EQ(plan.totalFiles, c.total);
    Lines expected;
    for (std::size_t i = 0; i < c.plan.size(); ++i)
      expected.push_back(MknmzLine(static_cast<int>(i + 1), c.plan[i]));
    EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")), expected);
  }
}

TEST(HostileTree, AnIndexFolderRemovedDuringTheWalkFailsAtCiBatWithoutARecord) {
  ParcelorFixture f;
  for (int i = 0; i < 3; ++i) f.fs.AddFile("D:\\src\\A\\f" + std::to_string(i), "x");
  f.fs.AddFile("C:\\tools\\namazu.ini", "[x]\r\ny=1\r\n");
  f.system.arguments = {"D:\\src", "D:\\idx", "2", "100000000"};
  f.fs.onUse = [&](Op op, const std::string& path) {
    if (op == Op::kListFolder && path == "D:\\src\\A\\") f.fs.RemoveTree("D:\\idx");
  };
  EXPECT_EQ(f.app.Run(f.Form()), 1);
  EXPECT_NE(f.system.err.find("D:\\idx\\ci.bat"), std::string::npos) << f.system.err;
  EXPECT_EQ(f.fs.Content("C:\\tools\\namazu.ini"), "[x]\r\ny=1\r\n") << "no record of a failed run";
}

std::string Nested(int level) {
  std::string path;
  for (int l = 2; l <= level; ++l) path += (path.empty() ? "" : "\\") + std::to_string(l);
  return path;
}

// The deepest tree a plan takes is whole. One level deeper: the run stops before it writes
// anything, the list names the folder too deep, and the files of the run before stay as they
// were.
TEST(HostileTree, TheDeepestTreeGivesAWholeScriptAndOneDeeperStopsInOrder) {
  {
    PlannerFixture f;
    f.AddTree("D:\\src", {{Nested(49), 1}});
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "0", "100000000");
    // Every folder on the chain exceeds; only the deepest one is a group.
    ASSERT_EQ(plan.entries.size(), 48u);
    EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")),
              Lines{MknmzLine(1, "D:\\src\\" + Nested(49) + "\\")});
  }
  const std::string oldScript = "rem old\r\n";
  const std::string oldIni = "[x]\r\ny=1\r\n";
  ParcelorFixture f;
  f.fs.AddFile("D:\\src\\" + Nested(50) + "\\f0", "x");
  f.fs.AddFile("D:\\idx\\ci.bat", oldScript);
  f.fs.AddFile("C:\\tools\\namazu.ini", oldIni);
  f.system.arguments = {"D:\\src", "D:\\idx", "1", "100000000"};
  EXPECT_EQ(f.app.Run(f.Form()), 1);
  EXPECT_EQ(f.system.err, ": " + std::string(common::texts::kBufferOverflow) + "\r\n");
  EXPECT_EQ(f.ListLines("planList").back(),
            std::string(common::texts::kFolderTooDeep) + "D:\\src\\" + Nested(50) + "\\");
  EXPECT_EQ(f.fs.Content("D:\\idx\\ci.bat"), oldScript);
  EXPECT_EQ(f.fs.Content("C:\\tools\\namazu.ini"), oldIni);
  EXPECT_FALSE(f.fs.Exists("D:\\idx\\ci-excluded.txt"));
}

}  // namespace
