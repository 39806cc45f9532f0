/*
 * Runs the writer of cm.bat against an in-memory disk and compares the script it leaves, line by
 * line, with the expected one. A check builds a MergerFixture, lays out numbered group folders and
 * sets the record's group count and target before it calls Write, because those settings shape the
 * script. Script and SplitScript turn lines into text and back, and Merge wraps the whole sequence
 * for C:\idx. Later tests make the disk refuse an operation or a search, and count operations to
 * see how far a run got. The folder listing sent to the observer is checked apart from the script.
 */
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "merger/ListSubFolders.h"
#include "platform/Error.h"
#include "tests/support/MergerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::MergerFixture;
using Lines = std::vector<std::string>;

// Every line gets its own CR LF, the last one included, so a comparison with this text also pins
// the line ends of the script.
std::string Script(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Cuts at each CR LF and drops it. The loop stops at the first search that finds none, with start
// just past the last pair, so any text left over makes start differ from the size and is reported.
// Empty text gives no lines and passes.
Lines SplitScript(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line lacks its CR LF";
  return lines;
}

// Writes cm.bat for `count` groups under C:\idx, the ones in `missing` without index file.
std::string Merge(int count, const std::vector<int>& missing, const std::string& target,
                  const std::string& indexText = "C:\\idx") {
  // A fresh fixture for each call keeps scripts from influencing one another, so two results can
  // be compared directly. The script is read from C:\idx whatever indexText says, so indexText has
  // to be some spelling of that folder.
  MergerFixture f;
  f.AddGroups("C:\\idx", count, missing);
  f.record.groupCount = count;
  f.record.sourceFolder = target;
  f.Write(indexText);
  return f.fs.Content("C:\\idx\\cm.bat");
}

// Fits only scripts for C:\idx with the target D:\docs\. The two output files have relative names,
// so they land in the index folder only because a "cd /d" line comes just before this one.
const std::string kTail = "cmd /c mknmz -U -s -O C:\\idx\\ D:\\docs\\ 1>99mknmz.log 2>99mknmz.err";

// Five inputs become 3, then 2, then 1. An input without a partner is copied into the next
// numbered folder rather than skipped, so the names of a round stay consecutive: 1_0005 becomes
// 2_0003, which becomes 3_0002 and is merged in the last round.
TEST(WriteMergeBatch, FiveGroupsMergeInThreeRounds) {
  EXPECT_EQ(Merge(5, {}, "D:\\docs\\"),
            Script({
                "rem",
                "rem 5",
                "mkdir C:\\idx\\2_0001",
                "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0002",
                "mkdir C:\\idx\\2_0002",
                "cmd /c nmzmerge C:\\idx\\2_0002 C:\\idx\\1_0003 C:\\idx\\1_0004",
                "mkdir C:\\idx\\2_0003",
                "xcopy /Y /C C:\\idx\\1_0005 C:\\idx\\2_0003",
                "rem 3",
                "mkdir C:\\idx\\3_0001",
                "cmd /c nmzmerge C:\\idx\\3_0001 C:\\idx\\2_0001 C:\\idx\\2_0002",
                "mkdir C:\\idx\\3_0002",
                "xcopy /Y /C C:\\idx\\2_0003 C:\\idx\\3_0002",
                "rem 2",
                "mkdir C:\\idx\\4_0001",
                "cmd /c nmzmerge C:\\idx\\4_0001 C:\\idx\\3_0001 C:\\idx\\3_0002",
                "rem 1",
                "xcopy /Y /C C:\\idx\\4_0001 C:\\idx\\",
                "rem 1",
                "cd /d C:\\idx\\",
                kTail,
            }));
}

// Missing groups close up before pairing: with 1_0003 gone, 1_0004 pairs with 1_0005. The first
// count is the recorded one, even when negative. A count above 1 starts rounds, each followed by
// the number of folders it made, and the last count is repeated before "cd /d". So three groups
// without any index give "rem 3", "rem 0", "rem 0", while a single group starts no round and gives
// "rem 1" twice.
TEST(WriteMergeBatch, RoundsOverTheGroupsThatHoldTheirIndex) {
  struct Case {
    const char* title;
    int count;
    std::vector<int> missing;
    Lines lines;
  };
  const Case cases[] = {
      {"5 groups, 1_0003 missing",
       5,
       {3},
       {"rem", "rem 5", "mkdir C:\\idx\\2_0001",
        "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0002", "mkdir C:\\idx\\2_0002",
        "cmd /c nmzmerge C:\\idx\\2_0002 C:\\idx\\1_0004 C:\\idx\\1_0005", "rem 2",
        "mkdir C:\\idx\\3_0001", "cmd /c nmzmerge C:\\idx\\3_0001 C:\\idx\\2_0001 C:\\idx\\2_0002",
        "rem 1", "xcopy /Y /C C:\\idx\\3_0001 C:\\idx\\", "rem 1", "cd /d C:\\idx\\", kTail}},
      {"4 groups, 1_0004 missing",
       4,
       {4},
       {"rem", "rem 4", "mkdir C:\\idx\\2_0001",
        "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0002", "mkdir C:\\idx\\2_0002",
        "xcopy /Y /C C:\\idx\\1_0003 C:\\idx\\2_0002", "rem 2", "mkdir C:\\idx\\3_0001",
        "cmd /c nmzmerge C:\\idx\\3_0001 C:\\idx\\2_0001 C:\\idx\\2_0002", "rem 1",
        "xcopy /Y /C C:\\idx\\3_0001 C:\\idx\\", "rem 1", "cd /d C:\\idx\\", kTail}},
      {"2 groups",
       2,
       {},
       {"rem", "rem 2", "mkdir C:\\idx\\2_0001",
        "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0002", "rem 1",
        "xcopy /Y /C C:\\idx\\2_0001 C:\\idx\\", "rem 1", "cd /d C:\\idx\\", kTail}},
      {"3 groups",
       3,
       {},
       {"rem", "rem 3", "mkdir C:\\idx\\2_0001",
        "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0002", "mkdir C:\\idx\\2_0002",
        "xcopy /Y /C C:\\idx\\1_0003 C:\\idx\\2_0002", "rem 2", "mkdir C:\\idx\\3_0001",
        "cmd /c nmzmerge C:\\idx\\3_0001 C:\\idx\\2_0001 C:\\idx\\2_0002", "rem 1",
        "xcopy /Y /C C:\\idx\\3_0001 C:\\idx\\", "rem 1", "cd /d C:\\idx\\", kTail}},
      {"2 groups, 1_0002 missing: a left-over copy, no merge",
       2,
       {2},
       {"rem", "rem 2", "mkdir C:\\idx\\2_0001", "xcopy /Y /C C:\\idx\\1_0001 C:\\idx\\2_0001",
        "rem 1", "xcopy /Y /C C:\\idx\\2_0001 C:\\idx\\", "rem 1", "cd /d C:\\idx\\", kTail}},
      {"7 groups, 1_0001 and 1_0002 missing: the head counts the names tried",
       7,
       {1, 2},
       {"rem",
        "rem 7",
        "mkdir C:\\idx\\2_0001",
        "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0003 C:\\idx\\1_0004",
        "mkdir C:\\idx\\2_0002",
        "cmd /c nmzmerge C:\\idx\\2_0002 C:\\idx\\1_0005 C:\\idx\\1_0006",
        "mkdir C:\\idx\\2_0003",
        "xcopy /Y /C C:\\idx\\1_0007 C:\\idx\\2_0003",
        "rem 3",
        "mkdir C:\\idx\\3_0001",
        "cmd /c nmzmerge C:\\idx\\3_0001 C:\\idx\\2_0001 C:\\idx\\2_0002",
        "mkdir C:\\idx\\3_0002",
        "xcopy /Y /C C:\\idx\\2_0003 C:\\idx\\3_0002",
        "rem 2",
        "mkdir C:\\idx\\4_0001",
        "cmd /c nmzmerge C:\\idx\\4_0001 C:\\idx\\3_0001 C:\\idx\\3_0002",
        "rem 1",
        "xcopy /Y /C C:\\idx\\4_0001 C:\\idx\\",
        "rem 1",
        "cd /d C:\\idx\\",
        kTail}},
      // No result folder formed: the final copy of the index folder onto itself is left out.
      {"no groups", 0, {}, {"rem", "rem 0", "rem 0", "cd /d C:\\idx\\", kTail}},
      {"a negative count", -2, {}, {"rem", "rem -2", "rem -2", "cd /d C:\\idx\\", kTail}},
      {"one group with its index is the result itself",
       1,
       {},
       {"rem", "rem 1", "xcopy /Y /C C:\\idx\\1_0001 C:\\idx\\", "rem 1", "cd /d C:\\idx\\",
        kTail}},
      {"one group without its index", 1, {1}, {"rem", "rem 1", "rem 1", "cd /d C:\\idx\\", kTail}},
      {"no group holds its index",
       3,
       {1, 2, 3},
       {"rem", "rem 3", "rem 0", "rem 0", "cd /d C:\\idx\\", kTail}},
  };
  // Comparing lists of lines rather than one text lets a failure name the line that differs, and
  // the title tells which case it was.
  for (const Case& c : cases) {
    EXPECT_EQ(SplitScript(Merge(c.count, c.missing, "D:\\docs\\")), c.lines) << c.title;
  }
}

TEST(WriteMergeBatch, NamesNeverLoseDigits) {
  // Numbers are padded to four digits but may grow past them. 10000 inputs halve, rounding up,
  // through 5000, 2500, 1250, 625, 313, 157, 79, 40, 20, 10, 5, 3 and 2 down to 1. A result folder
  // takes two lines, its mkdir and its merge or copy. The remaining lines are the opening "rem"
  // and five closing ones.
  const Lines lines = SplitScript(Merge(10000, {}, "D:\\docs\\"));
  // Rounds of 10000, 5000, ..., 3, 2 inputs: 14 heads and 10005 result folders.
  ASSERT_EQ(lines.size(), 1 + 14 + 2 * 10005 + 5);
  EXPECT_EQ(lines[1], "rem 10000");
  // Two opening lines precede round 1, and 4999 results of two lines each come before the 5000th.
  // Adding 1 skips its mkdir, which gives index 10001.
  EXPECT_EQ(lines[2 + 2 * 4999 + 1],
            "cmd /c nmzmerge C:\\idx\\2_5000 C:\\idx\\1_9999 C:\\idx\\1_10000");
  // Fourteen rounds that start from names with prefix 1 end at prefix 15. The copy is the second
  // of the five closing lines, hence the fourth from the end.
  EXPECT_EQ(lines[lines.size() - 4], "xcopy /Y /C C:\\idx\\15_0001 C:\\idx\\");
}

TEST(WriteMergeBatch, PathsAndTheTargetGoInAsTheyStand) {
  // An empty target leaves two blanks in a row after the index folder.
  EXPECT_EQ(SplitScript(Merge(0, {}, "")).back(),
            "cmd /c mknmz -U -s -O C:\\idx\\  1>99mknmz.log 2>99mknmz.err");
  // The index folder with or without its backslash gives the same script, and so does a
  // relative one, taken from the current folder: cm.bat does not depend on where it runs.
  EXPECT_EQ(Merge(3, {}, "D:\\docs\\", "C:\\idx\\"), Merge(3, {}, "D:\\docs\\", "C:\\idx"));
  MergerFixture relative;
  relative.fs.currentFolder = "C:\\work\\";
  relative.AddGroups("C:\\idx", 3);
  relative.record.groupCount = 3;
  relative.record.sourceFolder = "D:\\docs\\";
  relative.Write("..\\idx");
  EXPECT_EQ(relative.fs.Content("C:\\idx\\cm.bat"), Merge(3, {}, "D:\\docs\\"));

  // A folder with a blank reaches each command as one argument.
  MergerFixture f;
  // Two complete groups are enough to bring a quoted path into mkdir, nmzmerge, xcopy, cd and
  // mknmz.
  f.AddGroups("C:\\my idx", 2);
  f.record.groupCount = 2;
  f.record.sourceFolder = "D:\\my docs\\";
  f.Write("C:\\my idx");
  // A folder that ends in a backslash has it doubled before the closing quote, while 2_0001 has
  // none to double. Neighbouring literals without a comma join into one line, so nine lines are
  // expected here.
  EXPECT_EQ(SplitScript(f.fs.Content("C:\\my idx\\cm.bat")),
            (Lines{"rem", "rem 2", "mkdir \"C:\\my idx\\2_0001\"",
                   "cmd /c nmzmerge \"C:\\my idx\\2_0001\" \"C:\\my idx\\1_0001\" \"C:\\my "
                   "idx\\1_0002\"",
                   "rem 1", "xcopy /Y /C \"C:\\my idx\\2_0001\" \"C:\\my idx\\\\\"", "rem 1",
                   "cd /d \"C:\\my idx\\\\\"",
                   "cmd /c mknmz -U -s -O \"C:\\my idx\\\\\" \"D:\\my docs\\\\\" 1>99mknmz.log "
                   "2>99mknmz.err"}));
}

TEST(WriteMergeBatch, AnIndexFileThatIsAFolderDoesNotCount) {
  MergerFixture f;
  f.AddGroups("C:\\idx", 3, {2});
  // The name matches an index file but the entry is a folder, so testing for the name alone would
  // let group 2 into the merge.
  f.fs.AddFolder("C:\\idx\\1_0002\\NMZ.r");
  f.record.groupCount = 3;
  f.Write("C:\\idx");
  // Index 3 is the first command of round 1, after "rem", "rem 3" and the mkdir of 2_0001. Group 3
  // has moved up as the partner of group 1.
  const Lines lines = SplitScript(f.fs.Content("C:\\idx\\cm.bat"));
  EXPECT_EQ(lines[3], "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0003");
}

// Round 1 takes a group folder only when it holds every file of a whole index: nmzmerge makes
// nothing of an input without NMZ.t and says nothing.
TEST(WriteMergeBatch, OnlyAWholeIndexTakesPartInRoundOne) {
  struct Case {
    const char* title;
    Lines removed;  // from group 1_0002's whole index
    std::string merge;
  };
  const Case cases[] = {
      {"a whole index", {}, "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0002"},
      {"NMZ.r without NMZ.t",
       {"NMZ.t"},
       "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0003"},
      {"NMZ.r alone",
       {"NMZ.i", "NMZ.ii", "NMZ.t", "NMZ.w", "NMZ.wi", "NMZ.p", "NMZ.pi"},
       "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0003"},
  };
  for (const Case& c : cases) {
    MergerFixture f;
    // The third group is there to step in: when group 2 drops out, the first command is still a
    // merge, now with 1_0003, and shows which folder was passed over.
    f.AddGroups("C:\\idx", 3);
    for (const std::string& file : c.removed) f.fs.Remove("C:\\idx\\1_0002\\" + file);
    f.record.groupCount = 3;
    f.Write("C:\\idx");
    // at() throws if the script is shorter than four lines, where plain indexing would read past
    // the end.
    EXPECT_EQ(SplitScript(f.fs.Content("C:\\idx\\cm.bat")).at(3), c.merge) << c.title;
  }
}

// Both refusals share one fixture and the operation counts add up over its life, so the final zero
// for kCreate covers both attempts. Only the empty folder is also shown to be refused before the
// sub-folders are listed.
TEST(WriteMergeBatch, AnEmptyIndexFolderIsRefusedBeforeAnythingIsWritten) {
  MergerFixture f;
  f.AddGroups("C:\\idx", 2);
  f.record.groupCount = 2;
  try {
    f.Write("");
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), common::texts::kFolderNotGiven);
  }
  EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kCreate), 0);
  EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kListFolder), 0);

  // So is a recorded target that no script line can carry.
  f.record.sourceFolder = "D:\\a\"b\\";
  EXPECT_THROW(f.Write("C:\\idx"), platform::Error);
  EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kCreate), 0);
}

TEST(WriteMergeBatch, EachScriptFileOperationFailingEndsTheRunWithThePlatformError) {
  using Op = MemoryFileSystem::Op;
  // The script for five groups has 21 lines, so the write cases reach the first line, one in the
  // middle and the last. A failing close has to be reported too, since a run that ignored it would
  // pass for a success.
  const std::pair<Op, int> cases[] = {
      {Op::kCreate, 1}, {Op::kWrite, 1}, {Op::kWrite, 5}, {Op::kWrite, 21}, {Op::kClose, 1}};
  for (const auto& [op, n] : cases) {
    MergerFixture f;
    f.AddGroups("C:\\idx", 5);
    f.record.groupCount = 5;
    f.fs.FailNth(op, n, "Disk full");
    try {
      f.Write("C:\\idx");
      ADD_FAILURE() << "no error for operation " << static_cast<int>(op) << " #" << n;
    } catch (const platform::Error& e) {
      // The message of the disk comes through unchanged, and the path names the script rather than
      // the index folder.
      EXPECT_EQ(e.message(), "Disk full");
      EXPECT_EQ(e.path(), "C:\\idx\\cm.bat");
    }
    // Nothing after the failed step: the script holds the lines before it.
    if (op == Op::kWrite) {
      // The failed write is itself counted, so exactly n uses means that no further line was
      // tried. The writer does not go on to close the file either.
      EXPECT_EQ(f.fs.Uses(Op::kWrite), n);
      EXPECT_EQ(f.fs.Uses(Op::kClose), 0);
    }
  }
  // A missing index folder: the listing adds nothing, the script cannot be created.
  MergerFixture f;
  f.record.groupCount = 2;
  EXPECT_THROW(f.Write("C:\\missing"), platform::Error);
  EXPECT_TRUE(f.ListLines().empty());
}

// Names come in the order the search gives them, unsorted, each as a full path with a closing
// backslash. Hidden folders count. Files, a reparse point that is no folder, and folders one level
// deeper do not.
TEST(ListSubFolders, ListsFoldersInSearchOrderAndNeverEmptiesTheList) {
  MergerFixture f;
  f.fs.AddFolder("C:\\idx\\1_0002");
  f.fs.AddFile("C:\\idx\\cm.bat");
  f.fs.AddFolder("C:\\idx\\1_0001");
  f.fs.AddFile("C:\\idx\\1_0001.log");
  f.fs.AddFolder("C:\\idx\\hidden", platform::kDirectory | platform::kHidden);
  f.fs.AddFolder("C:\\idx\\1_0001\\deeper");
  f.fs.AddFile("C:\\idx\\link", "", platform::kReparsePoint);
  f.observer.ListLine("earlier line");
  merger::ListSubFolders(f.fs, "C:\\idx\\", f.observer);
  const Lines once = {"C:\\idx\\1_0002\\", "C:\\idx\\1_0001\\", "C:\\idx\\hidden\\"};
  EXPECT_EQ(f.ListLines(), (Lines{"earlier line", once[0], once[1], once[2]}));

  // Two runs show the listing twice; the sub-folders do not change the script.
  MergerFixture g;
  g.AddGroups("C:\\idx", 2);
  g.fs.AddFolder("C:\\idx\\by hand");
  g.record.groupCount = 2;
  g.Write("C:\\idx");
  g.Write("C:\\idx");
  const Lines listing = {"C:\\idx\\1_0001\\", "C:\\idx\\1_0002\\", "C:\\idx\\by hand\\"};
  Lines twice = listing;
  twice.insert(twice.end(), listing.begin(), listing.end());
  EXPECT_EQ(g.ListLines(), twice);
  // The target was never set here, and the script equals the one for an empty target. The second
  // run has replaced cm.bat instead of adding to it, and "by hand" does not appear in it.
  EXPECT_EQ(g.fs.Content("C:\\idx\\cm.bat"), Merge(2, {}, ""));
}

TEST(ListSubFolders, AFolderThatCannotBeSearchedAddsNothingAndTheScriptIsWritten) {
  MergerFixture f;
  f.AddGroups("C:\\idx", 2);
  f.fs.SetUnsearchable("C:\\idx");
  f.record.groupCount = 2;
  f.Write("C:\\idx");
  EXPECT_TRUE(f.ListLines().empty());
  // Nine lines are the full script for two groups, so both were found although the folder could
  // not be searched. The groups are therefore not taken from the listing.
  EXPECT_EQ(SplitScript(f.fs.Content("C:\\idx\\cm.bat")).size(), 9u);
}

}  // namespace
