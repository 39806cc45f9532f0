/*
 * Checks the planner from the classification of plan entries up to a whole run, on an in-memory
 * file system. The IndexBatch tests hand a ready list of folders to ClassifyEntries and
 * WriteIndexBatch through BatchFixture and compare the resulting kinds, list lines and script. The
 * RunPlanner tests start one step earlier: PlannerFixture builds a tree, Run walks it with limits
 * given as text, and ci.bat, the list beside it and the run record follow in that order. The later
 * tests make file operations fail or give folders that cannot be planned, and look at what was
 * written before the run ended.
 */
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "planner/ClassifyEntries.h"
#include "planner/WriteIndexBatch.h"
#include "platform/Error.h"
#include "platform/System.h"
#include "tests/support/PlannerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::PlannerFixture;
using testing_support::RecordingObserver;
using Lines = std::vector<std::string>;
using Kind = planner::PlanEntry::Kind;
namespace t = common::texts;

// Makes a std::string of a text constant so that it can be joined with + to other strings.
std::string S(std::string_view text) {
  return std::string(text);
}

// The list's closing line: the files in groups and the files left to cm.bat's final run, each
// with its share ("7 (87.5%)").
std::string Closing(const std::string& inGroups, const std::string& left) {
  return S(t::kFilesInGroups) + inGroups + S(t::kFilesLeftToFinalRun) + left;
}

// Ends the last line with CR LF too, so a comparison with the whole file also checks its final
// line break; no lines give an empty text.
std::string Script(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Classifies a given plan list and writes ci.bat for it into D:\idx\ from C:\tools\.
struct BatchFixture {
  MemoryFileSystem fs;
  RecordingObserver observer;
  planner::Plan plan;

  // Classification comes before writing, because it decides which entries are groups. Entries are
  // appended to the plan, so a second call on the same fixture would plan the earlier folders
  // again.
  std::string Write(const Lines& planlist) {
    plan.indexFolder = "D:\\idx\\";
    plan.programDirectory = "C:\\tools\\";
    for (const std::string& folder : planlist) plan.entries.push_back({folder});
    planner::ClassifyEntries(plan, observer);
    fs.AddFolder("D:\\idx");
    planner::WriteIndexBatch(fs, plan);
    return fs.Content("D:\\idx\\ci.bat");
  }
};

TEST(IndexBatch, SixEntriesGiveThreeGroupsOfThreeLines) {
  BatchFixture f;
  const std::string script = f.Write({"C:\\docs\\a\\x\\", "C:\\docs\\a\\y\\", "C:\\docs\\a\\",
                                      "C:\\docs\\b\\", "C:\\docs\\b\\q\\", "C:\\docs\\b\\"});
  // The list numbers entries by their place in the plan and marks the covered ones: stars for the
  // previous entry, equals signs for the next.
  EXPECT_EQ(f.observer.lines,
            (Lines{"1:C:\\docs\\a\\x\\", "2:C:\\docs\\a\\y\\", "3:C:\\docs\\a\\*******",
                   "4:C:\\docs\\b\\======", "5:C:\\docs\\b\\q\\", "6:C:\\docs\\b\\*******"}));
  // The script counts groups only, so entry 5 of the list becomes 1_0003 and the covered entries
  // leave no gap in the numbers.
  EXPECT_EQ(script, Script({
                        "mkdir D:\\idx\\1_0001",
                        "cmd /c mknmz -U -O D:\\idx\\1_0001 C:\\docs\\a\\x\\ 1>D:\\idx\\1_0001.log "
                        "2>D:\\idx\\1_0001.err",
                        "C:\\tools\\verdictor D:\\idx\\1_0001.log D:\\idx\\1_0001.err all.log",
                        "mkdir D:\\idx\\1_0002",
                        "cmd /c mknmz -U -O D:\\idx\\1_0002 C:\\docs\\a\\y\\ 1>D:\\idx\\1_0002.log "
                        "2>D:\\idx\\1_0002.err",
                        "C:\\tools\\verdictor D:\\idx\\1_0002.log D:\\idx\\1_0002.err all.log",
                        "mkdir D:\\idx\\1_0003",
                        "cmd /c mknmz -U -O D:\\idx\\1_0003 C:\\docs\\b\\q\\ 1>D:\\idx\\1_0003.log "
                        "2>D:\\idx\\1_0003.err",
                        "C:\\tools\\verdictor D:\\idx\\1_0003.log D:\\idx\\1_0003.err all.log",
                    }));
  EXPECT_EQ(f.plan.groupCount, 3);
  const Kind kinds[] = {Kind::kGroup,         Kind::kGroup, Kind::kCoveredByPrevious,
                        Kind::kCoveredByNext, Kind::kGroup, Kind::kCoveredByPrevious};
  // Ends the test on a wrong count, since the loop below would otherwise index past the entries.
  ASSERT_EQ(f.plan.entries.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(f.plan.entries[i].kind, kinds[i]);
}

TEST(IndexBatch, ClassifiesByNeighbours) {
  struct Case {
    const char* title;
    Lines plan;
    Lines list;
    int groups;
  };
  const Case cases[] = {
      {"empty plan", {}, {}, 0},
      {"one entry is a group", {"C:\\a\\"}, {"1:C:\\a\\"}, 1},
      {"equal neighbours are one group: the first copy",
       {"C:\\a\\", "C:\\a\\"},
       {"1:C:\\a\\", "2:C:\\a\\*******"},
       1},
      {"and so are three",
       {"C:\\x\\", "C:\\a\\", "C:\\a\\", "C:\\a\\"},
       {"1:C:\\x\\", "2:C:\\a\\", "3:C:\\a\\*******", "4:C:\\a\\*******"},
       2},
      {"an equal pair after a folder inside it is covered",
       {"C:\\a\\b\\", "C:\\a\\", "C:\\a\\"},
       {"1:C:\\a\\b\\", "2:C:\\a\\*******", "3:C:\\a\\*******"},
       1},
      {"found in both: the previous entry wins",
       {"C:\\a\\b\\", "C:\\a\\", "C:\\a\\c\\"},
       {"1:C:\\a\\b\\", "2:C:\\a\\*******", "3:C:\\a\\c\\"},
       2},
      {"an entry is covered only by a path that begins with it",
       {"docs\\2020\\", "docs\\old docs\\2020\\", "docs\\old docs\\"},
       {"1:docs\\2020\\", "2:docs\\old docs\\2020\\", "3:docs\\old docs\\*******"},
       2},
      {"nor by a folder whose name begins with its own",
       {"C:\\a\\b\\", "C:\\a\\bc\\"},
       {"1:C:\\a\\b\\", "2:C:\\a\\bc\\"},
       2},
      {"the last entry is never covered by a next one",
       {"C:\\x\\", "C:\\a\\"},
       {"1:C:\\x\\", "2:C:\\a\\"},
       2},
  };
  for (const Case& c : cases) {
    BatchFixture f;
    const std::string script = f.Write(c.plan);
    EXPECT_EQ(f.observer.lines, c.list) << c.title;
    EXPECT_EQ(f.plan.groupCount, c.groups) << c.title;
    // Three lines for each group and none for covered entries, so the empty plan must give an
    // empty script.
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 3 * c.groups) << c.title;
  }
}

// Numbers are padded to four digits but not cut to four: group 10000 gets a folder name with five.
TEST(IndexBatch, GroupNumbersKeepAllTheirDigits) {
  BatchFixture f;
  Lines plan;
  // The names run from 100000 to 109999 and are equally long, so none begins with another and
  // every entry becomes a group of its own. The last one is therefore group 10000.
  for (int i = 0; i < 10000; ++i) plan.push_back("C:\\s\\" + std::to_string(100000 + i) + "\\");
  const std::string script = f.Write(plan);
  // The line break belongs to the search text, so that the number has to end there.
  EXPECT_NE(script.find("mkdir D:\\idx\\1_9999\r\n"), std::string::npos);
  EXPECT_NE(script.find("mkdir D:\\idx\\1_10000\r\n"), std::string::npos);
}

TEST(RunPlanner, PlansATreeAndWritesTheScript) {
  PlannerFixture f;
  // A number is the count of files put into a folder; -1 makes the name itself a file. The tree
  // holds 3 + 1 + 3 + 1 = 8 files.
  f.AddTree("D:\\src", {{"A", 3}, {"B", 1}, {"C", 3}, {"top.txt", -1}});
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "2", "100000000");
  // The third number of a folder's line is the running count of files: 3 after A, 7 after C
  // because B's one file lies between, and 8 in the total line once top.txt is added. B is planned
  // although it stays below the limit of 2. The groups hold 7 of 8 files, 87.5%, and top.txt is
  // left.
  EXPECT_EQ(f.ListLines(),
            (Lines{"D:\\src\\A\\:3:1:3**********3:3",
                   "D:\\src\\B\\====", "D:\\src\\C\\:3:1:7**********3:3", "8", "1:D:\\src\\A\\",
                   "2:D:\\src\\B\\", "3:D:\\src\\C\\", Closing("7 (87.5%)", "1 (12.5%)")}));
  EXPECT_EQ(f.observer.clears, 1);
  const std::string script = f.fs.Content("D:\\idx\\ci.bat");
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 9);
  // The first line has 19 characters and its line break 2, so 23 characters reach two into the
  // second line and check the break between them.
  EXPECT_EQ(script.substr(0, 23), "mkdir D:\\idx\\1_0001\r\ncm");
  EXPECT_EQ(plan.sourceFolder, "D:\\src\\");
  EXPECT_EQ(plan.indexFolder, "D:\\idx\\");
  EXPECT_EQ(plan.totalFiles, 8);
  EXPECT_EQ(plan.groupCount, 3);
}

TEST(RunPlanner, WritesCiBatThenTheListBesideItThenTheRecord) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 3}});
  Lines made;
  // The hook sees the file operations as they happen; keeping only the creations gives the order
  // in which files are made.
  f.fs.onUse = [&](MemoryFileSystem::Op op, const std::string& path) {
    if (op == MemoryFileSystem::Op::kCreate) made.push_back(path);
  };
  f.Run("D:\\src", "D:\\idx", "2", "100000000");
  // Guards the iterator arithmetic below and demands at least one file after the first two, or the
  // loop over the record's files would check nothing.
  ASSERT_GE(made.size(), 3u);
  EXPECT_EQ(Lines(made.begin(), made.begin() + 2),
            (Lines{"D:\\idx\\ci.bat", "D:\\idx\\ci-excluded.txt"}));
  // A match at position 0 means "begins with", so another name that starts with namazu.ini passes
  // as well.
  for (std::size_t i = 2; i < made.size(); ++i)
    EXPECT_EQ(made[i].rfind("C:\\tools\\namazu.ini", 0), 0u) << made[i];
  const common::RunRecord record = common::ReadRunRecord(f.fs, f.programDirectory);
  EXPECT_EQ(record.groupCount, 1);
  EXPECT_EQ(record.sourceFolder, "D:\\src\\");
  // The planner's own texts keep what the user typed, without the backslash that the run record's
  // folder has gained.
  EXPECT_EQ(common::ReadPlannerTexts(f.fs, f.programDirectory).sourceFolder, "D:\\src");
}

TEST(RunPlanner, IndexFolderWithOrWithoutBackslashGivesTheSameScript) {
  std::string scripts[2];
  const char* texts[2] = {"D:\\idx", "D:\\idx\\"};
  for (int i = 0; i < 2; ++i) {
    PlannerFixture f;
    f.AddTree("D:\\src", {{"A", 3}});
    f.Run("D:\\src\\", texts[i], "2", "100");
    scripts[i] = f.fs.Content("D:\\idx\\ci.bat");
  }
  // Two empty scripts would be equal as well, so the comparison needs this check first.
  EXPECT_FALSE(scripts[0].empty());
  EXPECT_EQ(scripts[0], scripts[1]);
}

// Relative folder texts are taken from the current folder once, before the walk: the scripts
// and the record name absolute folders and do not depend on where they are run.
TEST(RunPlanner, RelativeFolderTextsBecomeAbsolute) {
  PlannerFixture f;
  f.fs.currentFolder = "C:\\work\\";
  f.AddTree("C:\\work\\docs", {{"2020", 3}, {"old docs\\2020", 3}});
  const planner::Plan plan = f.Run("docs", "..\\work\\.\\idx", "2", "100000000");
  EXPECT_EQ(plan.sourceFolder, "C:\\work\\docs\\");
  EXPECT_EQ(plan.indexFolder, "C:\\work\\idx\\");
  EXPECT_EQ(plan.groupCount, 2);
  const std::string script = f.fs.Content("C:\\work\\idx\\ci.bat");
  EXPECT_NE(script.find("mknmz -U -O C:\\work\\idx\\1_0001 C:\\work\\docs\\2020\\ 1>"),
            std::string::npos)
      << script;
  // A path with a blank is quoted, and its last backslash is doubled: by the usual Windows
  // argument rules a single one before the closing quote would turn that quote into part of the
  // path.
  EXPECT_NE(script.find("C:\\work\\idx\\1_0002 \"C:\\work\\docs\\old docs\\2020\\\\\" 1>"),
            std::string::npos)
      << script;
}

TEST(RunPlanner, LimitTextsThatAreNotIntegersTakeTheFallbacksAndTheListSaysSo) {
  const std::string files = S(t::kLimitFileCount), bytes = S(t::kLimitFolderSize);
  const std::string using_ = S(t::kNotAnIntegerUsing);
  // Texts for the file and size limits, the values expected from them, and the list's first lines.
  // Leading blanks and the hexadecimal forms 0x100 and $100 (both 256) are read; a trailing blank,
  // a fraction, an empty text and 9999999999, which is beyond 32 bits, are not. Only a text that
  // was not read gets a line of its own.
  const std::tuple<const char*, const char*, std::int32_t, std::int32_t, Lines> cases[] = {
      {"abc",
       "",
       3000,
       50000000,
       {files + " \"abc\"" + using_ + "3000", bytes + " \"\"" + using_ + "50000000", "0"}},
      {"12 ",
       "9999999999",
       3000,
       50000000,
       {files + " \"12 \"" + using_ + "3000", bytes + " \"9999999999\"" + using_ + "50000000",
        "0"}},
      {"2.5", "1000", 3000, 1000, {files + " \"2.5\"" + using_ + "3000", "0"}},
      {"  12", "0x100", 12, 256, {"0"}},
      {"$100", "1000", 256, 1000, {"0"}},
  };
  for (const auto& [num, siz, expectedNum, expectedSiz, lines] : cases) {
    PlannerFixture f;
    // The source folder exists but is empty, so the list holds little besides the lines about the
    // limits, and its total is 0.
    f.fs.AddFolder("D:\\src");
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", num, siz);
    EXPECT_EQ(plan.fileLimit, expectedNum) << num;
    EXPECT_EQ(plan.sizeLimit, expectedSiz) << siz;
    Lines expected = lines;
    expected.push_back(S(t::kNoFolderExceeds));
    // With no files at all the shares are 0 of 0, which must show as 0.0%.
    expected.push_back(Closing("0 (0.0%)", "0 (0.0%)"));
    EXPECT_EQ(f.ListLines(), expected) << num << "|" << siz;
  }
}

TEST(RunPlanner, AnEmptyPlanGivesAnEmptyScriptAndSaysTheWholeTreeIsLeftToTheFinalRun) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 2}, {"top.txt", -1}});
  f.Run("D:\\src", "D:\\idx", "1000", "100000000");
  EXPECT_EQ(f.ListLines(), (Lines{"3", S(t::kNoFolderExceeds), Closing("0 (0.0%)", "3 (100.0%)")}));
  // A plan without groups still makes ci.bat, as an empty file.
  EXPECT_TRUE(f.fs.Exists("D:\\idx\\ci.bat"));
  EXPECT_EQ(f.fs.Content("D:\\idx\\ci.bat"), "");
}

TEST(RunPlanner, RefusesMissingFoldersBeforeWritingOrListingAnything) {
  // D:\src exists in each case, so only the text under test can be the reason for the refusal.
  const std::pair<const char*, const char*> cases[] = {
      {"", "D:\\idx"}, {"D:\\src", ""}, {"D:\\missing", "D:\\idx"}};
  for (const auto& [src, dest] : cases) {
    PlannerFixture f;
    f.fs.AddFolder("D:\\src");
    EXPECT_THROW(f.Run(src, dest, "1", "1"), platform::Error) << src << "|" << dest;
    EXPECT_FALSE(f.fs.Exists("D:\\idx")) << src << "|" << dest;
    // The list is not cleared either, so a refused start leaves what was shown before.
    EXPECT_EQ(f.observer.clears, 0) << src << "|" << dest;
  }
}

TEST(RunPlanner, EachScriptFileOperationFailingEndsTheRunWithThePlatformError) {
  using Op = MemoryFileSystem::Op;
  // Create, first write, a later write and close each fail once. The close counts because buffered
  // data may reach the disk only then. The path check below also proves that the fifth write still
  // belongs to ci.bat.
  const std::pair<Op, int> cases[] = {
      {Op::kCreate, 1}, {Op::kWrite, 1}, {Op::kWrite, 5}, {Op::kClose, 1}};
  for (const auto& [op, n] : cases) {
    PlannerFixture f;
    f.AddTree("D:\\src", {{"A", 3}, {"B", 3}});
    f.fs.FailNth(op, n, "Disk full");
    try {
      f.Run("D:\\src", "D:\\idx", "2", "100000000");
      // Caught by hand instead of with EXPECT_THROW, because the error's message and path are
      // examined too.
      ADD_FAILURE() << "no error for operation " << static_cast<int>(op) << " #" << n;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), "Disk full");
      EXPECT_EQ(e.path(), "D:\\idx\\ci.bat");
    }
    // Nothing after ci.bat: no list beside it, no run record.
    EXPECT_FALSE(f.fs.Exists("D:\\idx\\ci-excluded.txt"));
    EXPECT_FALSE(f.fs.Exists("C:\\tools\\namazu.ini"));
  }
}

// A folder whose name code page 932 cannot hold is not walked; a group that no script line can
// carry is not written. The rest of the tree is planned, the groups written are numbered
// without gaps, and both kinds are listed, counted and named in the UTF-8 list beside ci.bat.
TEST(RunPlanner, FoldersThatCannotBePlannedAreLeftOutAndTheRestIsPlanned) {
  namespace t = common::texts;
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 3}, {"caf?", 3}, {"a%PATH%b", 3}, {"C", 3}, {"x?.txt", -1}});
  f.fs.SetNameNotHeld("D:\\src\\caf?", "caf\xC3\xA9");
  f.fs.SetNameNotHeld("D:\\src\\x?.txt", "x\xC3\xA9.txt");  // a file counts as usual
  // The three files in caf? are not counted, as that folder is never walked, so the total is 3 + 3
  // + 3 + 1 = 10. The files of a%PATH%b are counted but get no group: with x?.txt they make the 4
  // left to the final run. A name like a%PATH%b cannot stand in a script because cmd would put the
  // variable's value in its place.
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "2", "100000000");
  const std::string notHeld = std::string(t::kLeftOutNameNotHeld) + ": ";
  const std::string notScriptable = std::string(t::kLeftOutNotScriptable) + ": ";
  EXPECT_EQ(
      f.ListLines(),
      (Lines{"D:\\src\\A\\:3:1:3**********3:3", notHeld + "D:\\src\\caf?\\",
             "D:\\src\\a%PATH%b\\:3:1:6**********3:3", "D:\\src\\C\\:3:1:9**********3:3", "10",
             "1:D:\\src\\A\\", "2:" + notScriptable + "D:\\src\\a%PATH%b\\", "3:D:\\src\\C\\",
             std::string(t::kLeftOutCount) + "2", Closing("6 (60.0%)", "4 (40.0%)")}));
  EXPECT_EQ(plan.groupCount, 2);
  const std::string script = f.fs.Content("D:\\idx\\ci.bat");
  // C is entry 3 in the list but group 2 in the script, since the entry left out before it takes
  // no group number.
  EXPECT_NE(script.find("1_0002 D:\\src\\C\\"), std::string::npos) << script;
  EXPECT_EQ(script.find("PATH"), std::string::npos) << script;
  EXPECT_EQ(script.find("caf"), std::string::npos) << script;
  // 名前をコードページ932で表せないため除外 and スクリプトに書けない文字があるため除外 in UTF-8.
  EXPECT_EQ(
      f.fs.Content("D:\\idx\\ci-excluded.txt"),
      "\xE5\x90\x8D\xE5\x89\x8D\xE3\x82\x92\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x89\xE3\x83\x9A"
      "\xE3\x83\xBC\xE3\x82\xB8"
      "932\xE3\x81\xA7\xE8\xA1\xA8\xE3\x81\x9B\xE3\x81\xAA\xE3\x81\x84\xE3\x81\x9F\xE3\x82"
      "\x81\xE9\x99\xA4\xE5\xA4\x96"
      ": D:\\src\\caf\xC3\xA9\\\r\n"
      "\xE3\x82\xB9\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\x97\xE3\x83\x88\xE3\x81\xAB\xE6\x9B\xB8"
      "\xE3\x81\x91\xE3\x81\xAA\xE3\x81\x84\xE6\x96\x87\xE5\xAD\x97\xE3\x81\x8C\xE3\x81\x82"
      "\xE3\x82\x8B\xE3\x81\x9F\xE3\x82\x81\xE9\x99\xA4\xE5\xA4\x96"
      ": D:\\src\\a%PATH%b\\\r\n" +
          platform::Utf8Text(Closing("6 (60.0%)", "4 (40.0%)")) +
          " / files in groups: 6 (60.0%), left to the last mknmz run of cm.bat: 4 (40.0%)\r\n");

  // A clean run writes its list anew, so no list of an earlier run is left standing: the files
  // in groups, and x?.txt left to the final run.
  f.fs.RemoveTree("D:\\src\\caf?");
  f.fs.RemoveTree("D:\\src\\a%PATH%b");
  // Now 7 files remain, 6 of them in groups: 85.7% and 14.3%.
  f.Run("D:\\src", "D:\\idx", "2", "100000000");
  EXPECT_EQ(
      f.fs.Content("D:\\idx\\ci-excluded.txt"),
      platform::Utf8Text(Closing("6 (85.7%)", "1 (14.3%)")) +
          " / files in groups: 6 (85.7%), left to the last mknmz run of cm.bat: 1 (14.3%)\r\n");
  EXPECT_EQ(f.ListLines().back(), Closing("6 (85.7%)", "1 (14.3%)"));
}

TEST(RunPlanner, FoldersOfTheRunThatNoScriptCanCarryAreRefusedBeforeAnythingIsMade) {
  // One folder is unfit in each case: the source, the index folder, then the program's own folder,
  // which the script names to call verdictor. A pair of percent signs would be read by cmd as a
  // variable, and a quote would end a quoted path early.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"D:\\50%\\src%", "D:\\idx", "C:\\tools\\"},
      {"D:\\src", "D:\\idx\"", "C:\\tools\\"},
      {"D:\\src", "D:\\idx", "C:\\to%ol%s\\"},
  };
  for (const auto& [src, dest, program] : cases) {
    PlannerFixture f;
    // The source tree really exists, so the refusal cannot come from a missing folder.
    f.AddTree(src, {{"A", 3}});
    f.programDirectory = program;
    EXPECT_THROW(f.Run(src, dest, "2", "100"), platform::Error) << src << dest << program;
    EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kListFolder), 0);
    EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kMakeFolders), 0);
    EXPECT_EQ(f.observer.clears, 0);
  }
}

TEST(RunPlanner, AnIndexFolderThatCannotBeMadeFailsAtTheScript) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 3}});
  f.fs.FailNth(MemoryFileSystem::Op::kMakeFolders, 1);
  EXPECT_THROW(f.Run("D:\\src", "D:\\idx", "2", "100"), platform::Error);
  // The record is written after ci.bat, so a run that ends at the script must not leave one.
  EXPECT_FALSE(f.fs.Exists("C:\\tools\\namazu.ini"));
}

}  // namespace
