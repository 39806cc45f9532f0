/*
 * Checks how the settings file is written and read, both directly through common::Settings and
 * common::WriteRunRecord and through the planner window. The file system is in memory, so the
 * tests compare the whole file content byte for byte and can make a chosen file operation fail.
 * The window tests type four texts, click the run button and then look at the message boxes and
 * the files. A value is written by replacing the whole file through a .tmp file beside it, which
 * is why several tests also check that none is left behind.
 */
#include <gtest/gtest.h>

#include "common/RunRecord.h"
#include "common/Settings.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "tests/support/WindowFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::ParcelorFixture;
namespace t = common::texts;

// The window of the fixture uses this same path, so a file put here before a run is the one the
// run updates.
const std::string kIni = "C:\\tools\\namazu.ini";

// The names in common::texts are string views, which cannot be joined to a std::string with +.
std::string S(std::string_view text) {
  return std::string(text);
}

// The record of a run over C:\docs into D:\idx with the default limits and three groups:
// three sections, seven values.
std::string RunRecordLines() {
  // Both folders appear twice under the same keys: as typed in the first section, without a
  // closing backslash, and normalised with one in the result section. A reader must therefore name
  // the section as well as the key.
  return "[" + S(t::kSectionFileNames) + "]\r\n" + S(t::kTargetSourceFolder) + "=C:\\docs\r\n" +
         S(t::kIndexFolder) + "=D:\\idx\r\n" + "[" + S(t::kSectionLimits) + "]\r\n" +
         S(t::kLimitFileCount) + "=1000\r\n" + S(t::kLimitFolderSize) + "=100000000\r\n" + "[" +
         S(t::kSectionResult) + "]\r\n" + S(t::kFolderCount) + "=3\r\n" +
         S(t::kTargetSourceFolder) + "=C:\\docs\\\r\n" + S(t::kIndexFolder) + "=D:\\idx\\\r\n";
}

void TypeTexts(ParcelorFixture& f, const std::string& src, const std::string& dest,
               const std::string& num, const std::string& siz) {
  f.Type("sourceFolderEdit", src);
  f.Type("indexFolderEdit", dest);
  f.Type("fileLimitEdit", num);
  f.Type("sizeLimitEdit", siz);
}

// In the order in which TypeTexts takes them, so the expected lists can be read against its
// arguments.
std::vector<std::string> ShownTexts(ParcelorFixture& f) {
  return {f.Text("sourceFolderEdit"), f.Text("indexFolderEdit"), f.Text("fileLimitEdit"),
          f.Text("sizeLimitEdit")};
}

TEST(Settings, ARunRecordIntoANewFileHoldsOnlyItsThreeSections) {
  MemoryFileSystem fs;
  fs.AddFolder("C:\\tools");
  common::WriteRunRecord(fs, "C:\\tools\\", {"C:\\docs", "D:\\idx", "1000", "100000000"},
                         {3, "C:\\docs\\", "D:\\idx\\"});
  EXPECT_EQ(fs.Content(kIni), RunRecordLines());
  EXPECT_FALSE(fs.Exists(kIni + ".tmp"));
}

TEST(Settings, ASecondRunReplacesTheSevenValuesAndKeepsTheRest) {
  ParcelorFixture f;
  f.fs.AddFolder("E:\\new\\A");
  for (int i = 0; i < 3; ++i) f.fs.AddFile("E:\\new\\A\\f" + std::to_string(i), "x");
  const std::string other = "; kept\r\n[other]\r\nx=1\r\n";
  const std::string firstRun = RunRecordLines();
  // The file holds a second result section further down. The run must change the values in the
  // first one and leave the later one with its own key alone.
  f.fs.AddFile(kIni, other + firstRun + "[" + S(t::kSectionResult) + "]\r\nlater=2\r\n");
  TypeTexts(f, "E:\\new", "F:\\out\\", "many", " 2");
  f.Form().Click("runButton");
  // Checked before back() is called, which is undefined on an empty list.
  ASSERT_FALSE(f.app.Boxes().empty());
  ASSERT_FALSE(f.app.Boxes().back().error) << f.app.Boxes().back().text;
  // Texts as typed, the limits not being numbers included; the record normalised.
  EXPECT_EQ(f.fs.Content(kIni),
            other + "[" + S(t::kSectionFileNames) + "]\r\n" + S(t::kTargetSourceFolder) +
                "=E:\\new\r\n" + S(t::kIndexFolder) + "=F:\\out\\\r\n" + "[" +
                S(t::kSectionLimits) + "]\r\n" + S(t::kLimitFileCount) + "=many\r\n" +
                S(t::kLimitFolderSize) + "=\" 2\"\r\n" + "[" + S(t::kSectionResult) + "]\r\n" +
                S(t::kFolderCount) + "=1\r\n" + S(t::kTargetSourceFolder) + "=E:\\new\\\r\n" +
                S(t::kIndexFolder) + "=F:\\out\\\r\n" + "[" + S(t::kSectionResult) +
                "]\r\nlater=2\r\n");

  // The next start shows the texts exactly as typed.
  f.Restart();
  EXPECT_EQ(ShownTexts(f), (std::vector<std::string>{"E:\\new", "F:\\out\\", "many", " 2"}));
}

TEST(Settings, ReadsGiveTheirDefaultsForWhatIsMissing) {
  const std::pair<const char*, std::string> files[] = {
      {"no file", ""},
      {"no section", "[other]\r\nk=1\r\n"},
      {"no keys", "[" + S(t::kSectionResult) + "]\r\n[" + S(t::kSectionLimits) + "]\r\n"},
  };
  for (const auto& [title, content] : files) {
    MemoryFileSystem fs;
    fs.AddFolder("C:\\tools");
    // The title, not the empty content, decides that no file is made: an empty file would be a
    // different case.
    if (std::string_view(title) != "no file") fs.AddFile(kIni, content);
    common::Settings settings(fs, kIni);
    EXPECT_EQ(settings.ReadText(t::kSectionResult, t::kIndexFolder, "dflt"), "dflt") << title;
    // A default of -7 cannot be confused with a count or with the 0 that unreadable text gives.
    EXPECT_EQ(settings.ReadInteger(t::kSectionResult, t::kFolderCount, -7), -7) << title;
    EXPECT_EQ(settings.ReadText(t::kSectionLimits, t::kLimitFileCount, "1000"), "1000") << title;
  }

  // A first start of the planner window.
  ParcelorFixture f;
  EXPECT_EQ(ShownTexts(f), (std::vector<std::string>{"", "", "1000", "100000000"}));
}

TEST(Settings, IntegersReadByTheIntegerRule) {
  // Hexadecimal is taken with 0x or $ and fills all 32 bits, so $FFFFFFFF is -1, while decimal
  // 2147483648 is one too many for the type and gives 0. Spaces around the number do no harm, but
  // "3 groups" is not read as 3.
  const std::pair<std::string, std::int32_t> cases[] = {
      {"3", 3},    {"0x1F", 31},    {"$FFFFFFFF", -1}, {" 12", 12},      {"abc", 0},
      {"12 ", 12}, {"3 groups", 0}, {"", 0},           {"2147483648", 0}};
  for (const auto& [stored, expected] : cases) {
    MemoryFileSystem fs;
    // The value is the last thing in the file, with no line break after it.
    fs.AddFile(kIni, "[" + S(t::kSectionResult) + "]\r\n" + S(t::kFolderCount) + "=" + stored);
    EXPECT_EQ(common::Settings(fs, kIni).ReadInteger(t::kSectionResult, t::kFolderCount, 0),
              expected)
        << stored;
  }
}

TEST(Settings, AFailedWriteNamesTheFileAndLeavesThePreviousOne) {
  using Op = MemoryFileSystem::Op;
  // The operations one write goes through, from looking for the old file and reading it to
  // creating, filling and closing the new one and putting it in place.
  const Op ops[] = {Op::kExists, Op::kOpenRead, Op::kRead,   Op::kCreate,
                    Op::kWrite,  Op::kClose,    Op::kReplace};
  for (Op op : ops) {
    MemoryFileSystem fs;
    fs.AddFile(kIni, "[s]\r\nk=old\r\n");
    // Makes the first use of this operation fail, in a file system made afresh for each round so
    // that no earlier failure carries over.
    fs.FailNth(op, 1, "Disk full");
    try {
      common::Settings(fs, kIni).WriteText("s", "k", "new");
      // Reached when the write succeeds, which would mean that the operation was never used or its
      // failure was swallowed.
      ADD_FAILURE() << "no error for operation " << static_cast<int>(op);
    } catch (const platform::Error& e) {
      // The error must name the settings file even when the operation that failed was on the .tmp
      // file.
      EXPECT_EQ(e.path(), kIni);
      EXPECT_NE(e.message().find("Disk full"), std::string::npos) << e.message();
    }
    EXPECT_EQ(fs.Content(kIni), "[s]\r\nk=old\r\n") << static_cast<int>(op);
    EXPECT_FALSE(fs.Exists(kIni + ".tmp")) << static_cast<int>(op);
  }
}

TEST(Settings, AValueWithALineBreakIsRefused) {
  MemoryFileSystem fs;
  fs.AddFile(kIni, "[s]\r\nk=old\r\n");
  // Written as it stands, this value would become three lines and bring a second [s] section with
  // a key of its own into the file.
  EXPECT_THROW(common::Settings(fs, kIni).WriteText("s", "k", "C:\\a\r\n[s]\r\nk=x"),
               platform::Error);
  EXPECT_EQ(fs.Content(kIni), "[s]\r\nk=old\r\n");
}

TEST(Settings, WhenTheRecordFailsTheRunEndsWithCiBatWholeAndTheEarlierValuesKept) {
  ParcelorFixture f;
  for (const char* folder : {"D:\\src\\A\\", "D:\\src\\B\\"})
    for (int i = 0; i < 3; ++i) f.fs.AddFile(folder + std::string("f") + std::to_string(i), "x");
  TypeTexts(f, "D:\\src", "D:\\idx", "2", "100000000");
  // The third write of the settings file fails at its replace.
  f.fs.FailNth(MemoryFileSystem::Op::kReplace, 3, "Disk full");
  f.Form().Click("runButton");
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_TRUE(f.app.Boxes()[0].error);
  EXPECT_NE(f.app.Boxes()[0].text.find(kIni), std::string::npos) << f.app.Boxes()[0].text;
  // The two folder texts remain. The file limit, third in line, is missing, and so is the heading
  // of its section.
  EXPECT_EQ(f.fs.Content(kIni), "[" + S(t::kSectionFileNames) + "]\r\n" +
                                    S(t::kTargetSourceFolder) + "=D:\\src\r\n" +
                                    S(t::kIndexFolder) + "=D:\\idx\r\n");
  // Both groups' three lines: the script is whole and closed before the record is written.
  const std::string script = f.fs.Content("D:\\idx\\ci.bat");
  // The second group's source, which comes late in the script, shows that the script was not cut
  // short.
  EXPECT_NE(script.find("1_0002 D:\\src\\B\\"), std::string::npos) << script;
  // Closes: the script's, the list of folders left out, then the first settings write (no file
  // to read yet), and two writes that read and write.
  EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kClose), 1 + 1 + 1 + 2 + 2);
}

}  // namespace
