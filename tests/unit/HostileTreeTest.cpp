// Trees that a user's disk may hold and that a walk must survive: awkward names, names that
// differ only in case, folders that vanish during the walk, and tables filled to the brim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ScriptText.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "tests/support/PlannerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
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

// The folder each group of ci.bat indexes, taken back out of its mknmz line.
Lines IndexedFolders(const std::string& script) {
  Lines folders;
  const Lines lines = ScriptLines(script);
  EXPECT_EQ(lines.size() % 3, 0u);
  for (std::size_t i = 1; i < lines.size(); i += 3) folders.push_back(lines[i]);
  return folders;
}

std::string MknmzLine(int group, const std::string& folder) {
  char g[32];
  std::snprintf(g, sizeof g, "D:\\idx\\1_%4.4d", group);
  return "cmd /c mknmz -U -O " + std::string(g) + " " + common::ScriptArgument(folder) + " 1>" + g +
         ".log 2>" + g + ".err";
}

TEST(HostileTree, AwkwardNamesEachBecomeTheirOwnGroup) {
  // Every folder exceeds the limit of 2 files, so each is marked and indexed on its own.
  const Lines names = {"a b",
                       "R&D",
                       "(x)",
                       "x^y",
                       "100%",
                       "%~dp0",
                       "bang!",
                       "a;b",
                       "a,b",
                       "a=b",
                       kHyou,
                       kSo + "ft",
                       "Ab",
                       "AB",
                       "ab",
                       "a b ",
                       "x & echo INJECTED",
                       "[1]",
                       "a'b",
                       "~x"};
  PlannerFixture f;
  std::vector<std::pair<std::string, int>> tree;
  for (const std::string& name : names) tree.push_back({name, 3});
  f.AddTree("D:\\src", tree);
  f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
  Lines expected;
  for (std::size_t i = 0; i < names.size(); ++i)
    expected.push_back(MknmzLine(static_cast<int>(i + 1), "D:\\src\\" + names[i] + "\\"));
  EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")), expected);
  EXPECT_EQ(f.Form().totalfilenum, static_cast<int>(3 * names.size()));
}

TEST(HostileTree, ANameEndingInA5CSecondByteGetsItsOwnBackslash) {
  // 表 under 表: the walk must not take the second byte for a separator, or the child's path
  // would lose its backslash and the parent would no longer be found in it.
  PlannerFixture f;
  f.AddTree("D:\\src", {{kHyou + "\\" + kHyou, 3}, {kHyou + "\\x", 1}, {"y", 1}});
  f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
  const std::string parent = "D:\\src\\" + kHyou + "\\";
  const std::string child = parent + kHyou + "\\";
  EXPECT_EQ(f.Form().walk.planlist, (Lines{child, parent + "x\\", parent, "D:\\src\\y\\"}));
  // The child and its sibling are groups; the parent is covered by the entry before it.
  EXPECT_EQ(
      IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")),
      (Lines{MknmzLine(1, child), MknmzLine(2, parent + "x\\"), MknmzLine(3, "D:\\src\\y\\")}));
}

TEST(HostileTree, NamesThatDifferOnlyInCaseAreNotCoveredByEachOther) {
  // On a disk that tells case apart, "A" holds "a": neither entry may swallow the other.
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A\\a", 3}, {"A\\b", 1}, {"a", 3}});
  f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
  EXPECT_EQ(f.Form().walk.planlist,
            (Lines{"D:\\src\\A\\a\\", "D:\\src\\A\\b\\", "D:\\src\\A\\", "D:\\src\\a\\"}));
  EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")),
            (Lines{MknmzLine(1, "D:\\src\\A\\a\\"), MknmzLine(2, "D:\\src\\A\\b\\"),
                   MknmzLine(3, "D:\\src\\a\\")}));
}

TEST(HostileTree, NamesNoScriptLineCanCarryStopTheRun) {
  // Possible on Linux disks only: a quote or a line break in a name would end the argument or
  // the line and let the rest of the name run as a command.
  // And on any disk: %PATH% would reach mknmz as the search path, expanded by "cmd /c".
  for (const std::string name : {"a\"& echo INJECTED", "a\r\necho INJECTED", "%PATH%"}) {
    PlannerFixture f;
    f.AddTree("D:\\src", {{name, 3}});
    f.fs.AddFile("D:\\idx\\ci.bat", "rem old\r\n");
    EXPECT_THROW(f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000"), platform::Error);
    EXPECT_EQ(f.fs.Content("D:\\idx\\ci.bat").find("INJECTED"), std::string::npos);
    EXPECT_EQ(f.fs.Content("D:\\idx\\ci.bat").find("PATH"), std::string::npos);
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
       Op::kFindFirst,
       "D:\\src\\B\\",
       1,
       "D:\\src\\B",
       {"D:\\src\\A\\", "D:\\src\\B\\", "D:\\src\\C\\"},
       6},
      {"a folder removed while its entries are read",
       Op::kFindNext,
       "D:\\src\\B",
       3,
       "D:\\src\\B",
       {"D:\\src\\A\\", "D:\\src\\B\\", "D:\\src\\C\\"},
       6},
      {"a later sibling removed before it is reached",
       Op::kFindFirst,
       "D:\\src\\A\\",
       1,
       "D:\\src\\C",
       {"D:\\src\\A\\", "D:\\src\\B\\"},
       6},
      {"the source folder removed mid-walk",
       Op::kFindFirst,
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
    f.Form();
    int seen = 0;
    f.fs.onUse = [&](Op op, const std::string& path) {
      if (op == c.when && path == c.at && ++seen == c.after) f.fs.RemoveTree(c.remove);
    };
    f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
    EXPECT_EQ(f.Form().walk.planlist, c.plan);
    EXPECT_EQ(f.Form().totalfilenum, c.total);
    Lines expected;
    for (std::size_t i = 0; i < c.plan.size(); ++i)
      expected.push_back(MknmzLine(static_cast<int>(i + 1), c.plan[i]));
    EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")), expected);
  }
}

TEST(HostileTree, AnIndexFolderRemovedDuringTheWalkFailsAtCiBat) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 3}});
  f.fs.AddFile("C:\\tools\\namazu.ini", "[x]\r\ny=1\r\n");
  f.Form();
  f.fs.onUse = [&](Op op, const std::string& path) {
    if (op == Op::kFindFirst && path == "D:\\src\\A\\") f.fs.RemoveTree("D:\\idx");
  };
  try {
    f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.path(), "D:\\idx\\ci.bat");
  }
  EXPECT_EQ(f.fs.Content("C:\\tools\\namazu.ini"), "[x]\r\ny=1\r\n") << "no record of a failed run";
}

std::string Nested(int level) {
  std::string path;
  for (int l = 2; l <= level; ++l) path += (path.empty() ? "" : "\\") + std::to_string(l);
  return path;
}

// The tables filled exactly: the plan and the script are whole. One past: the run stops before
// it writes anything, and the files of the run before stay as they were.
TEST(HostileTree, TablesFilledToTheBrimGiveWholeScriptsAndOnePastStopsInOrder) {
  {
    PlannerFixture f;
    f.AddTree("D:\\src", {{Nested(49), 1}});
    f.Form().RunPlanner("D:\\src", "D:\\idx", "0", "100000000");
    // Every folder on the chain exceeds; only the deepest one is a group.
    ASSERT_EQ(f.Form().walk.plancount(), 48);
    EXPECT_EQ(IndexedFolders(f.fs.Content("D:\\idx\\ci.bat")),
              Lines{MknmzLine(1, "D:\\src\\" + Nested(49) + "\\")});
  }
  {
    PlannerFixture f;
    f.fs.AddFolder("D:\\src");
    for (int i = 0; i < 5000; ++i) f.fs.AddFile("D:\\src\\" + std::to_string(10000 + i) + "\\f");
    f.Form().RunPlanner("D:\\src", "D:\\idx", "0", "100000000");
    const Lines folders = IndexedFolders(f.fs.Content("D:\\idx\\ci.bat"));
    ASSERT_EQ(folders.size(), 5000u);
    EXPECT_EQ(folders.back(), MknmzLine(5000, "D:\\src\\14999\\"));
  }
  const std::string oldScript = "rem old\r\n";
  const std::string oldIni = "[x]\r\ny=1\r\n";
  struct Past {
    const char* title;
    std::function<void(PlannerFixture&)> build;
    const char* limitFiles;
  };
  const Past past[] = {
      {"level 50",
       [](PlannerFixture& f) {
         f.AddTree("D:\\src", {{Nested(50), 1}});
       },
       "1"},
      {"plan entry 5001",
       [](PlannerFixture& f) {
         for (int i = 0; i < 5001; ++i)
           f.fs.AddFile("D:\\src\\" + std::to_string(10000 + i) + "\\f");
       },
       "0"},
      // 79999 entries, the last one marked: its flush scan examines entry number 80000.
      {"entry 80000 examined",
       [](PlannerFixture& f) {
         for (int i = 0; i < 79997; ++i)
           f.fs.AddFolder("D:\\src\\P\\" + std::to_string(100000 + i));
         f.AddTree("D:\\src", {{"P\\f1", -1}, {"P\\f2", -1}, {"z", 2}});
       },
       "1"},
  };
  for (const Past& p : past) {
    SCOPED_TRACE(p.title);
    PlannerFixture f;
    f.fs.AddFolder("D:\\src");
    p.build(f);
    f.fs.AddFile("D:\\idx\\ci.bat", oldScript);
    f.fs.AddFile("C:\\tools\\namazu.ini", oldIni);
    EXPECT_THROW(f.Form().RunPlanner("D:\\src", "D:\\idx", p.limitFiles, "100000000"), ui::Halt);
    ASSERT_FALSE(f.app.Boxes().empty());
    EXPECT_EQ(f.app.Boxes().back().text, common::texts::kBufferOverflow);
    EXPECT_EQ(f.fs.Content("D:\\idx\\ci.bat"), oldScript);
    EXPECT_EQ(f.fs.Content("C:\\tools\\namazu.ini"), oldIni);
  }
}

}  // namespace
