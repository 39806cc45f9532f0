/*
 * Walks folder trees built in memory and compares the folders listed for the plan, the lines shown
 * on the way and the counts. A folder whose files or bytes, subfolders included, pass a limit is
 * marked and listed after its own subfolders. Siblings waiting from before it are flushed to the
 * list ahead of it, shown with ----, and siblings after it are listed as they come, shown with
 * ====. Further tests cover the limits, links, large sizes, unsearchable folders and depth.
 */
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "planner/WalkFolder.h"
#include "tests/support/PlannerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::PlannerFixture;
using testing_support::RecordingObserver;
using Tree = std::vector<std::pair<std::string, int>>;
using Lines = std::vector<std::string>;

struct WalkCase {
  const char* title;
  Tree tree;  // a name with -1 files is a file directly in its folder
  Lines walkLines;
  Lines plan;
};

// Walks D:\src\ with the limits 3000 files and 50000000 bytes; keeps what the walk listed.
struct Walk {
  // Declared before walk, which is built with it. The walk runs inside the constructor, so a
  // finished Walk object already holds the results.
  RecordingObserver observer;
  planner::FolderWalk walk;
  Walk(MemoryFileSystem& fs, std::int32_t fileLimit = 3000, std::int32_t sizeLimit = 50000000)
      : walk(fs, fileLimit, sizeLimit, observer) {
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    walk.WalkFolder("D:\\src\\", files, bytes);
  }
  Lines planlist() {
    Lines folders;
    for (const planner::PlanEntry& entry : walk.planlist()) folders.push_back(entry.folder);
    return folders;
  }
};

// A marked line gives the folder, its files, its depth below the source folder, the files its
// parent has counted so far, and then files and bytes. In the first row C has 2000 + 2500 + 500 =
// 5000 files and its parent 100 + 200 + 5000 = 5300, with top.txt still to come. B\X\Y shows 4000
// as its parent's count, since the 10 files of A lie on another branch. A folder can be listed
// twice, as B is when C is marked after it.
TEST(WalkFolder, FlushesMarksAndTakesSiblingsAsTheyCome) {
  const WalkCase cases[] = {
      {"flush, mark and a later sibling",
       {{"A", 100},
        {"B", 200},
        {"C\\C1", 2000},
        {"C\\C2", 2500},
        {"C\\C3", 500},
        {"D", 100},
        {"top.txt", -1}},
       {"D:\\src\\A\\----", "D:\\src\\B\\----", "D:\\src\\C\\:5000:1:5300**********5000:5000",
        "D:\\src\\D\\===="},
       {"D:\\src\\A\\", "D:\\src\\B\\", "D:\\src\\C\\", "D:\\src\\D\\"}},
      {"a mark one level down, then its parent",
       {{"X\\C\\C1", 2000},
        {"X\\C\\C2", 2500},
        {"X\\C\\C3", 500},
        {"X\\D", 100},
        {"X\\x.txt", -1},
        {"Y", 100}},
       {"D:\\src\\X\\C\\:5000:2:5000**********5000:5000",
        "D:\\src\\X\\D\\====", "D:\\src\\X\\:5101:1:5101**********5101:5101", "D:\\src\\Y\\===="},
       {"D:\\src\\X\\C\\", "D:\\src\\X\\D\\", "D:\\src\\X\\", "D:\\src\\Y\\"}},
      {"a sibling later flushed again",
       {{"A", 4000}, {"B\\B1", 10}, {"B\\B2", 10}, {"C", 4000}},
       {"D:\\src\\A\\:4000:1:4000**********4000:4000", "D:\\src\\B\\====", "D:\\src\\B\\----",
        "D:\\src\\C\\:4000:1:8020**********4000:4000"},
       {"D:\\src\\A\\", "D:\\src\\B\\", "D:\\src\\B\\", "D:\\src\\C\\"}},
      {"a sibling later marked inside: what it held before is flushed with the mark",
       {{"W", 4000}, {"X\\X1", 10}, {"X\\X2", 4000}},
       {"D:\\src\\W\\:4000:1:4000**********4000:4000", "D:\\src\\X\\====", "D:\\src\\X\\X1\\----",
        "D:\\src\\X\\X2\\:4000:2:4010**********4000:4000",
        "D:\\src\\X\\:4010:1:8010**********4010:4010"},
       {"D:\\src\\W\\", "D:\\src\\X\\", "D:\\src\\X\\X1\\", "D:\\src\\X\\X2\\", "D:\\src\\X\\"}},
      {"equal names on two branches do not match",
       {{"A\\X\\Z", 10}, {"B\\X\\Y", 4000}},
       {"D:\\src\\A\\----", "D:\\src\\B\\X\\Y\\:4000:3:4000**********4000:4000",
        "D:\\src\\B\\X\\:4000:2:4000**********4000:4000",
        "D:\\src\\B\\:4000:1:4010**********4000:4000"},
       {"D:\\src\\A\\", "D:\\src\\B\\X\\Y\\", "D:\\src\\B\\X\\", "D:\\src\\B\\"}},
      {"nothing exceeds", {{"A", 10}, {"B\\B1", 10}}, {}, {}},
  };
  for (const WalkCase& c : cases) {
    PlannerFixture f;
    f.AddTree("D:\\src", c.tree);
    Walk w(f.fs);
    EXPECT_EQ(w.observer.lines, c.walkLines) << c.title;
    EXPECT_EQ(w.planlist(), c.plan) << c.title;
  }
}

// Passed means strictly more: 3000 files against a limit of 3000 leave A out, against 2999 they
// list it, and bytes are judged the same way. The result is one entry and not two, because the
// source folder gets none of its own although it holds the same files.
TEST(WalkFolder, ALimitIsExceededOnlyWhenPassed) {
  struct Case {
    const char* limitFiles;
    const char* limitBytes;
    bool marked;
  };
  // A holds 3000 one-byte files.
  const Case cases[] = {{"3000", "50000000", false},
                        {"2999", "50000000", true},
                        {"3000", "3000", false},
                        {"3000", "2999", true},
                        {"-1", "50000000", true}};
  for (const Case& c : cases) {
    PlannerFixture f;
    f.AddTree("D:\\src", {{"A", 3000}});
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", c.limitFiles, c.limitBytes);
    EXPECT_EQ(plan.entries.size(), c.marked ? 1u : 0u) << c.limitFiles << " " << c.limitBytes;
  }
}

TEST(WalkFolder, EveryFolderIsWalkedButNoLinkIsFollowed) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 2}, {"top.txt", -1}});
  // Folders with more bits than the folder bit: read-only, hidden (every dot folder under
  // Wine), system, archive, not content-indexed.
  const std::uint32_t bits[] = {platform::kReadOnly, platform::kHidden, platform::kSystem,
                                platform::kArchive, 0x2000};
  for (std::uint32_t bit : bits) {
    const std::string folder = "D:\\src\\F" + std::to_string(bit);
    f.fs.AddFolder(folder, platform::kDirectory | bit);
    for (int i = 0; i < 3; ++i) f.fs.AddFile(folder + "\\f" + std::to_string(i), "x");
  }
  // A junction to the source folder itself: followed, it would loop until the level limit.
  f.fs.AddFolder("D:\\src\\loop", platform::kDirectory | platform::kReparsePoint);
  // Entering the junction would count this file. The junction itself counts as one, which is the
  // last 1 in the total of 19.
  f.fs.AddFile("D:\\src\\loop\\inside", "xxxx");
  // With a limit of 2 files, the five folders of 3 files pass it and A with 2 does not.
  Walk w(f.fs, 2);
  EXPECT_EQ(w.walk.totalfilenum(), 2 + 1 + 3 * 5 + 1);  // A, top.txt, the folders, the junction
  EXPECT_EQ(w.walk.foldersEntered(), 1 + 6);            // the source folder, A and the five
  Lines marked = {"D:\\src\\A\\"};                      // flushed when the first of them is marked
  for (std::uint32_t bit : bits) marked.push_back("D:\\src\\F" + std::to_string(bit) + "\\");
  EXPECT_EQ(w.planlist(), marked);
}

// 5 << 30 is 5368709120. Cut to 32 bits it would be 1073741824, under the limit of 2000000000, and
// A would not be marked. With its one file A can pass by size alone.
TEST(WalkFolder, FilesOfFourGibibytesAndMoreCountWithTheirFullSize) {
  PlannerFixture f;
  f.fs.AddFolder("D:\\src\\A");
  f.fs.AddSizedFile("D:\\src\\A\\big", 5ull << 30);
  f.fs.AddFolder("D:\\src\\B");
  f.fs.AddSizedFile("D:\\src\\B\\small", 1);
  Walk w(f.fs, 1000, 2000000000);
  EXPECT_EQ(w.observer.lines.front(), "D:\\src\\A\\:1:1:1**********1:5368709120");
}

// The 5 files of A are missing from the total, but A still counts as entered, and the walk goes on
// to B.
TEST(WalkFolder, AnUnsearchableSubfolderIsEmpty) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 5}, {"B", 5}});
  f.fs.SetUnsearchable("D:\\src\\A");
  Walk w(f.fs, 1000, 100000000);
  EXPECT_EQ(w.walk.totalfilenum(), 5);
  EXPECT_EQ(w.walk.foldersEntered(), 1 + 2);
}

// A, A\A1 and B give one offer each, whether or not they pass the limit of 4 files; the source
// folder gives none.
TEST(WalkFolder, OffersToKeepTheWindowResponsiveAfterEverySubfolder) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 5}, {"A\\A1", 1}, {"B", 5}});
  Walk w(f.fs, 4, 100000000);
  EXPECT_EQ(w.observer.offers, 3);
}

// The source folder is level 1, so the path starts at level 2: depth 3 gives d\d, and depth 1
// gives an empty path.
std::string Nested(int depth) {
  std::string path;
  for (int level = 2; level <= depth; ++level) {
    if (!path.empty()) path += '\\';
    path += 'd';
  }
  return path;
}

// Only the depth of the tree stops a plan: a subfolder at level 50, which the list names.
// Entries and plan entries have no limit but memory (see RealTreesTest).
TEST(WalkFolder, AFolderTooDeepStopsThePlanBeforeAnythingIsWritten) {
  struct Case {
    const char* title;
    std::function<void(PlannerFixture&)> build;
    const char* limitFiles;
    bool stops;
  };
  // With a limit of 0 files, a folder with a single file in or below it is already passed, so the
  // rows that run to the end have entries to write.
  const Case cases[] = {
      {"level 49",
       [](PlannerFixture& f) {
         f.AddTree("D:\\src", {{Nested(49), 1}});
       },
       "0", false},
      {"level 50",
       [](PlannerFixture& f) {
         f.AddTree("D:\\src", {{Nested(50), 1}});
       },
       "0", true},
      {"plan entry 5001, once the last one",
       [](PlannerFixture& f) {
         for (int i = 0; i < 5001; ++i)
           f.fs.AddFile("D:\\src\\" + std::to_string(10000 + i) + "\\f");
       },
       "0", false},
  };
  for (const Case& c : cases) {
    PlannerFixture f;
    f.fs.AddFolder("D:\\src");
    c.build(f);
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", c.limitFiles, "100000000");
    EXPECT_EQ(plan.stop == planner::Plan::Stop::kTooDeep, c.stops) << c.title;
    // ci.bat and namazu.ini must both be absent after a stop, so that no part of a plan is left to
    // be used.
    EXPECT_EQ(f.fs.Exists("D:\\idx\\ci.bat"), !c.stops) << c.title;
    EXPECT_EQ(f.fs.Exists("C:\\tools\\namazu.ini"), !c.stops) << c.title;
    // The total line follows a finished walk only; a stopped one ends with the folder too deep.
    EXPECT_EQ(
        std::count(f.ListLines().begin(), f.ListLines().end(), std::to_string(plan.totalFiles)),
        c.stops ? 0 : 1)
        << c.title;
    // The folder is named with its full path and closing backslash, so it can be found in the
    // tree.
    if (c.stops) {
      EXPECT_EQ(f.ListLines().back(),
                std::string(common::texts::kFolderTooDeep) + "D:\\src\\" + Nested(50) + "\\");
    }
  }
}

}  // namespace
