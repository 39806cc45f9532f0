// The proof of a finished index over hand-made NMZ.r and NMZ.t files, the figures of an indexer's
// log, and the stored files that runplan trusts after a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/NamazuIndex.h"
#include "common/Texts.h"
#include "runner/policies/ProveIndex.h"
#include "runner/stored/DoneRecord.h"
#include "runner/stored/FolderState.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

using testing_support::MemoryFileSystem;
using Lines = std::vector<std::string>;

// The closing backslash is needed, as file names are appended to this text directly.
const std::string kIndex = "C:\\idx\\";
const std::string kLog = "C:\\idx\\99mknmz.log";

// An index of NMZ.r lines as given ("# x" marks x deleted) and NMZ.t with an entry for every
// name, ones for the marked ones.
void Index(MemoryFileSystem& fs, const std::string& folder, const Lines& lines) {
  std::string names;
  std::string dates;
  for (const std::string& line : lines) {
    names += line + "\n";
    // A mark adds no date entry of its own; it only overwrites the entry of an earlier name. NMZ.t
    // so keeps four bytes for each unmarked line.
    if (line.rfind("# ", 0) == 0) {
      // The entry of the name marked: the last one of that name not marked yet.
      const std::string name = line.substr(2);
      // Counts the unmarked lines passed so far, so entry * 4 is the byte offset of a name's date.
      // For /a, /b, /c, "# /b" the match is entry 1, and bytes 4 to 7 become FF.
      std::size_t entry = 0;
      std::size_t found = std::string::npos;
      for (const std::string& earlier : lines) {
        // Addresses are compared, not texts, because the same mark may stand in the list twice and
        // the search must stop at this one. Both loops therefore have to run by reference over the
        // same vector.
        if (&earlier == &line) break;
        if (earlier.rfind("# ", 0) == 0) continue;
        // A later match replaces an earlier one, and entries already FF are passed over. With /a,
        // /a and two marks "# /a", the first mark takes entry 1 and the second entry 0.
        if (earlier == name && dates.compare(entry * 4, 4, "\xFF\xFF\xFF\xFF") != 0) found = entry;
        ++entry;
      }
      if (found != std::string::npos) dates.replace(found * 4, 4, "\xFF\xFF\xFF\xFF");
      continue;
    }
    dates += "\x01\x01\x01\x01";
  }
  // The "## indexed" line and the empty line after it are no document names, and a reader of the
  // list has to pass over them.
  fs.AddFile(folder + "NMZ.r", names + "## indexed: Thu, 17 Dec 2026 05:00:00 +0900\n\n");
  fs.AddFile(folder + "NMZ.t", dates);
}

// A figure of 0 leaves its label out altogether, which is what the rows with a silent log rely on.
std::string Log(int added, int deleted) {
  std::string log = "Writing index files...\r\n[Append]\r\n";
  if (added > 0)
    log += std::string(common::texts::kAddedDocumentsEnglish) + "     " + std::to_string(added) +
           "\r\n";
  if (deleted > 0)
    log += std::string(common::texts::kDeletedDocumentsEnglish) + "   " + std::to_string(deleted) +
           "\r\n";
  return log + "Total Documents:     3\r\n";
}

TEST(ProveIndex, HoldsOnlyForEachDocumentOfTheGroupsOnceWithWhatTheFinalRunSays) {
  struct Case {
    const char* what;
    Lines index;
    int added, deleted;
    bool holds;
    std::uint64_t doubled, missing, unexpected;
    Lines firstDoubled, firstMissing, firstUnexpected;
  };
  // A document may be absent only if the index marks it deleted and the log counts the deletion:
  // "# /b" with a silent log, or a count of 1 without a mark, both leave /b missing. In the
  // updated row the mark takes the first /a and the second one stands, so each of the three names
  // is live once.
  const Case cases[] = {
      {"each once", {"/a", "/b", "/c"}, 0, 0, true, 0, 0, 0, {}, {}, {}},
      // What a stopped final run's leftovers made of the next one: the count agrees.
      {"doubled and missing as many", {"/a", "/a", "/c"}, 0, 0, false, 1, 1, 0, {"/a"}, {"/b"}, {}},
      {"deleted, as its log says", {"/a", "/b", "/c", "# /b"}, 0, 1, true, 0, 0, 0, {}, {}, {}},
      {"deleted, its log silent", {"/a", "/b", "/c", "# /b"}, 0, 0, false, 0, 1, 0, {}, {"/b"}, {}},
      {"gone without a mark", {"/a", "/c"}, 0, 1, false, 0, 1, 0, {}, {"/b"}, {}},
      {"added, as its log says", {"/a", "/b", "/c", "/new"}, 1, 0, true, 0, 0, 0, {}, {}, {}},
      {"added, its log silent", {"/a", "/b", "/c", "/new"}, 0, 0, false, 0, 0, 1, {}, {}, {"/new"}},
      {"updated: deleted and added again",
       {"/a", "/b", "/c", "# /a", "/a"},
       1,
       1,
       true,
       0,
       0,
       0,
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    // The two group indexes hold /a, /b and /c between them, the three documents that every row is
    // measured against.
    Index(fs, "C:\\idx\\1_0001\\", {"/a", "/b"});
    Index(fs, "C:\\idx\\1_0002\\", {"/c"});
    Index(fs, kIndex, c.index);
    fs.AddFile(kLog, Log(c.added, c.deleted));
    const runner::IndexProof proof =
        runner::ProveIndex(fs, {kIndex, {"C:\\idx\\1_0001", "C:\\idx\\1_0002"}, kLog});
    EXPECT_EQ(proof.Holds(), c.holds);
    // The counts agree in every row, so a row that fails does so by its names alone. With /a, /a,
    // /c there are three names and three dates, and only the names show that /b gave way to a
    // second /a.
    EXPECT_TRUE(proof.CountsAgree());
    EXPECT_EQ(proof.unreadable, "");
    EXPECT_EQ(proof.fromGroups, 3u);
    EXPECT_EQ(proof.doubled.count, c.doubled);
    EXPECT_EQ(proof.missing.count, c.missing);
    EXPECT_EQ(proof.unexpected.count, c.unexpected);
    EXPECT_EQ(proof.doubled.first, c.firstDoubled);
    EXPECT_EQ(proof.missing.first, c.firstMissing);
    EXPECT_EQ(proof.unexpected.first, c.firstUnexpected);
  }
}

TEST(ProveIndex, CountsThatDisagreeOrFilesThatCannotBeReadFailIt) {
  MemoryFileSystem fs;
  Index(fs, "C:\\idx\\1_0001\\", {"/a"});
  Index(fs, kIndex, {"/a"});
  // Eight bytes are two dates against the one name in NMZ.r.
  fs.AddFile(kIndex + "NMZ.t", std::string(8, '\x01'));
  runner::IndexProof proof = runner::ProveIndex(fs, {kIndex, {"C:\\idx\\1_0001"}, ""});
  EXPECT_FALSE(proof.Holds());
  EXPECT_EQ(proof.dated, 2u);
  EXPECT_EQ(proof.registered, 1u);

  fs.AddFile(kIndex + "NMZ.t", std::string(5, '\x01'));  // cut short
  // Five bytes are one entry and one byte over, which is reported as unreadable and not rounded
  // down to one date.
  EXPECT_NE(runner::ProveIndex(fs, {kIndex, {"C:\\idx\\1_0001"}, ""}).unreadable, "");
  // One whole entry again, so that the next failure can come only from the group's missing NMZ.r.
  fs.AddFile(kIndex + "NMZ.t", std::string(4, '\x01'));
  fs.Remove("C:\\idx\\1_0001\\NMZ.r");
  proof = runner::ProveIndex(fs, {kIndex, {"C:\\idx\\1_0001"}, ""});
  EXPECT_FALSE(proof.Holds());
  EXPECT_NE(proof.unreadable.find("C:\\idx\\1_0001\\NMZ.r"), std::string::npos) << proof.unreadable;
}

// Names are read in blocks: one that a block's end cuts, and lines ending in CR LF, are whole.
TEST(ProveIndex, ReadsNamesAcrossBlocks) {
  MemoryFileSystem fs;
  const std::string name(70000, 'n');
  // The last name has no line end and is still reported, while the "## " line and the empty line
  // are not.
  fs.AddFile(kIndex + "NMZ.r", "/a\r\n" + name + "\n# /a\n## deleted\n\n/last");
  Lines names;
  common::namazu::ForEachDocumentName(fs, kIndex, [&](std::string_view n, bool deleted) {
    // Three characters are enough to tell the names apart and keep a failure message short. They
    // also show a CR left behind, since "/a" would then come back as three characters.
    names.push_back((deleted ? "-" : "+") + std::string(n.substr(0, 3)));
  });
  EXPECT_EQ(names, (Lines{"+/a", "+nnn", "-/a", "+/la"}));
}

TEST(IndexerLog, AFigureEndsWhereItsDigitsEnd) {
  namespace t = common::texts;
  struct Case {
    std::string log;
    std::uint64_t added, deleted;
  };
  const std::string deletedJa(t::kDeletedDocuments);
  const std::string deletedEn(t::kDeletedDocumentsEnglish);
  // A comma between digits is passed over, so "1,234" is 1234, but a space or a line end closes
  // the figure. Two deletion labels with 3 and 2 give 2, not their sum, and a label with nothing
  // after it on its line gives 0 even if the next line starts with a digit.
  const Case cases[] = {
      {deletedEn + "   3\r\n", 0, 3},
      {deletedEn + "   1,234\r\n", 0, 1234},
      {deletedJa + "  3\r\n" + deletedEn + "  2\r\n", 0, 2},  // the last of the labels
      {deletedEn + "  3 2\r\n", 0, 3},
      {deletedEn + "\r\n2\r\n", 0, 0},
      {std::string(t::kAddedDocuments) + "  7\r\n" + deletedJa + "  1\r\n", 7, 1},
      {"1/1 - /a [text/plain]\r\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    MemoryFileSystem fs;
    fs.AddFile(kLog, c.log);
    const common::namazu::RunFigures figures = common::namazu::FiguresOfRun(fs, kLog);
    EXPECT_EQ(figures.added, c.added);
    EXPECT_EQ(figures.deleted, c.deleted);
  }
}

// A line cut short by a killed run must not take the next entry into it.
TEST(DoneRecord, AnEntryAfterACutLineIsALineOfItsOwn) {
  MemoryFileSystem fs;
  fs.AddFolder("C:\\idx");
  // The file ends in "gr" with no line end. Appended directly, the new entry would read "grgroup"
  // and could not be found as a group.
  fs.AddFile("C:\\idx\\runplan.record", "runplan record 1\r\ngroup\tone\tdone\r\ngr");
  runner::DoneRecord record(fs, kIndex);
  record.Read();
  record.Add({"group", "two", {"done"}});
  // A second record reads the file afresh, so the checks see what Add wrote and not what the first
  // object holds in memory.
  runner::DoneRecord again(fs, kIndex);
  again.Read();
  ASSERT_NE(again.Find("group", "two"), nullptr) << fs.Content("C:\\idx\\runplan.record");
  EXPECT_NE(again.Find("group", "one"), nullptr);
}

// Gone is not found with the parent listed, or a parent gone; anything else is no folder gone.
TEST(FolderState, AFolderThatCannotBeListedIsNotGone) {
  MemoryFileSystem fs;
  fs.AddFile("D:\\src\\a\\one.txt", "1");
  fs.AddFile("D:\\src\\locked\\two.txt", "2");
  fs.SetUnsearchable("D:\\src\\locked");
  EXPECT_FALSE(runner::TakeState(fs, "D:\\src\\gone\\"));
  // The parent is itself gone here, so the answer has to come from further up, where D:\src can be
  // listed.
  EXPECT_FALSE(runner::TakeState(fs, "D:\\src\\gone\\deeper\\"));
  EXPECT_THROW(runner::TakeState(fs, "D:\\src\\locked\\"), platform::Error);
  EXPECT_THROW(runner::TakeState(fs, "E:\\src\\a\\"), platform::Error) << "a drive offline";
  // The folder exists and holds a file; only its next listing fails.
  fs.FailNth(MemoryFileSystem::Op::kListFolder, 1, "The network name is no longer available");
  try {
    runner::TakeState(fs, "D:\\src\\a\\");
    // Reached only if TakeState returns. ADD_FAILURE records the failure without throwing, so the
    // handler below does not swallow it.
    ADD_FAILURE() << "a share's hiccup is no folder gone";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), "The network name is no longer available");
  }
}

}  // namespace
