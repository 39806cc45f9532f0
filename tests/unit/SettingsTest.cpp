#include <gtest/gtest.h>

#include "common/Settings.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "tests/support/PlannerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::PlannerFixture;
namespace t = common::texts;

const std::string kIni = "C:\\tools\\namazu.ini";

std::string S(std::string_view text) {
  return std::string(text);
}

// The ten lines of a run over C:\docs into D:\idx with the default limits and three groups.
std::string TenLines() {
  return "[" + S(t::kSectionFileNames) + "]\r\n" + S(t::kTargetSourceFolder) + "=C:\\docs\r\n" +
         S(t::kIndexFolder) + "=D:\\idx\r\n" + "[" + S(t::kSectionLimits) + "]\r\n" +
         S(t::kLimitFileCount) + "=1000\r\n" + S(t::kLimitFolderSize) + "=100000000\r\n" + "[" +
         S(t::kSectionResult) + "]\r\n" + S(t::kFolderCount) + "=3\r\n" +
         S(t::kTargetSourceFolder) + "=C:\\docs\\\r\n" + S(t::kIndexFolder) + "=D:\\idx\\\r\n";
}

void TypeTexts(planner::TForm1& form, const std::string& src, const std::string& dest,
               const std::string& num, const std::string& siz) {
  form.esrcfolder.SetText(src);
  form.edestfolder.SetText(dest);
  form.elimitfilenum.SetText(num);
  form.elimitfilesiz.SetText(siz);
}

TEST(Settings, ARunRecordIntoANewFileIsTheTenLines) {
  PlannerFixture f;
  TypeTexts(f.Form(), "C:\\docs", "D:\\idx", "1000", "100000000");
  f.Form().destfolder = "D:\\idx\\";
  f.Form().WriteRunRecord(3, "C:\\docs\\");
  EXPECT_EQ(f.fs.Content(kIni), TenLines());
  EXPECT_FALSE(f.fs.Exists(kIni + ".tmp"));
}

TEST(Settings, ASecondRunReplacesTheSevenValuesAndKeepsTheRest) {
  PlannerFixture f;
  f.AddTree("E:\\new", {{"A", 3}});
  const std::string other = "; kept\r\n[other]\r\nx=1\r\n";
  const std::string firstRun = TenLines();
  f.fs.AddFile(kIni, other + firstRun + "[" + S(t::kSectionResult) + "]\r\nlater=2\r\n");
  TypeTexts(f.Form(), "E:\\new", "F:\\out\\", "many", " 2");
  f.Form().RunPlanner(f.Form().esrcfolder.Text(), f.Form().edestfolder.Text(),
                      f.Form().elimitfilenum.Text(), f.Form().elimitfilesiz.Text());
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
  f.form.reset();
  EXPECT_EQ(f.Form().esrcfolder.Text(), "E:\\new");
  EXPECT_EQ(f.Form().edestfolder.Text(), "F:\\out\\");
  EXPECT_EQ(f.Form().elimitfilenum.Text(), "many");
  EXPECT_EQ(f.Form().elimitfilesiz.Text(), " 2");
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
    if (std::string_view(title) != "no file") fs.AddFile(kIni, content);
    common::Settings settings(fs, kIni);
    EXPECT_EQ(settings.ReadText(t::kSectionResult, t::kIndexFolder, "dflt"), "dflt") << title;
    EXPECT_EQ(settings.ReadInteger(t::kSectionResult, t::kFolderCount, -7), -7) << title;
    EXPECT_EQ(settings.ReadText(t::kSectionLimits, t::kLimitFileCount, "1000"), "1000") << title;
  }

  // A first start of the planner window.
  PlannerFixture f;
  EXPECT_EQ(f.Form().esrcfolder.Text(), "");
  EXPECT_EQ(f.Form().edestfolder.Text(), "");
  EXPECT_EQ(f.Form().elimitfilenum.Text(), "1000");
  EXPECT_EQ(f.Form().elimitfilesiz.Text(), "100000000");
}

TEST(Settings, IntegersReadByTheIntegerRule) {
  const std::pair<std::string, std::int32_t> cases[] = {
      {"3", 3},    {"0x1F", 31},    {"$FFFFFFFF", -1}, {" 12", 12},      {"abc", 0},
      {"12 ", 12}, {"3 groups", 0}, {"", 0},           {"2147483648", 0}};
  for (const auto& [stored, expected] : cases) {
    MemoryFileSystem fs;
    fs.AddFile(kIni, "[" + S(t::kSectionResult) + "]\r\n" + S(t::kFolderCount) + "=" + stored);
    EXPECT_EQ(common::Settings(fs, kIni).ReadInteger(t::kSectionResult, t::kFolderCount, 0),
              expected)
        << stored;
  }
}

TEST(Settings, AFailedWriteNamesTheFileAndLeavesThePreviousOne) {
  using Op = MemoryFileSystem::Op;
  const Op ops[] = {Op::kExists, Op::kOpenRead, Op::kRead,   Op::kCreate,
                    Op::kWrite,  Op::kClose,    Op::kReplace};
  for (Op op : ops) {
    MemoryFileSystem fs;
    fs.AddFile(kIni, "[s]\r\nk=old\r\n");
    fs.FailNth(op, 1, "Disk full");
    try {
      common::Settings(fs, kIni).WriteText("s", "k", "new");
      ADD_FAILURE() << "no error for operation " << static_cast<int>(op);
    } catch (const platform::Error& e) {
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
  EXPECT_THROW(common::Settings(fs, kIni).WriteText("s", "k", "C:\\a\r\n[s]\r\nk=x"),
               platform::Error);
  EXPECT_EQ(fs.Content(kIni), "[s]\r\nk=old\r\n");
}

TEST(Settings, WhenTheRecordFailsTheRunEndsWithCiBatWholeAndTheEarlierValuesKept) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 3}, {"B", 3}});
  f.Form();
  // The third write of the settings file fails at its replace.
  f.fs.FailNth(MemoryFileSystem::Op::kReplace, 3, "Disk full");
  try {
    f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.path(), kIni);
  }
  EXPECT_EQ(f.fs.Content(kIni), "[" + S(t::kSectionFileNames) + "]\r\n" +
                                    S(t::kTargetSourceFolder) + "=\r\n" + S(t::kIndexFolder) +
                                    "=\r\n");
  // Both groups' three lines, and the script was closed after the failure.
  const std::string script = f.fs.Content("D:\\idx\\ci.bat");
  EXPECT_NE(script.find("1_0002 D:\\src\\B\\"), std::string::npos) << script;
  // Closes: the first settings write (no file to read yet), two that read and write, then the
  // script's own close.
  EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kClose), 1 + 2 + 2 + 1);
}

}  // namespace
