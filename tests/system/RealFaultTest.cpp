// The programs on real disks that fail: full, read-only, and shared by two checkers at once.
// Root writes through permission bits, so the read-only cases run as the user nobody.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "common/NamazuIndex.h"
#include "common/Texts.h"
#include "tests/system/SystemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const std::string kOldIni = "[other]\r\nkeep=1\r\n";
const std::string kOldScript = "rem the previous run\r\n";

// The three programs in a folder of their own with a settings file from an earlier run, and a
// source tree of three groups. Everything is open to the user nobody.
struct Programs {
  testing_support::TempFolder temp;
  fs::path bin = temp.path() / "bin";
  fs::path src = temp.path() / "src";
  fs::path idx = temp.path() / "idx";
  std::string asUser;  // a command prefix that drops root

  Programs() {
    fs::create_directories(bin);
    fs::copy_file(PARCELOR_EXE, bin / "Parcelor");
    fs::copy_file(FUSELOR_EXE, bin / "Fuselor");
    fs::copy_file(VERDICTOR_EXE, bin / "verdictor");
    Write(bin / "namazu.ini", kOldIni);
    for (const char* name : {"A", "B", "C"}) MakeFiles(src / name, 3);
    fs::create_directories(idx);
    Write(idx / "ci.bat", kOldScript);
    Write(idx / "cm.bat", kOldScript);
    const auto readWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read |
                           fs::perms::others_write;
    for (const fs::path& p : fs::recursive_directory_iterator(temp.path()))
      fs::permissions(p,
                      fs::is_directory(p) || p.parent_path() == bin ? fs::perms::all : readWrite);
    fs::permissions(bin / "namazu.ini", readWrite);
    fs::permissions(temp.path(), fs::perms::all);
  }
  // Drops root for the read-only cases; false when that is not possible here.
  bool AsNobody() {
    if (geteuid() != 0) return true;
    if (RunCommand("command -v setpriv >/dev/null") != 0) return false;
    asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    return true;
  }
  int Parcelor() {
    return RunCommand(asUser + Quoted(bin / "Parcelor") + " " + Quoted(src) + " " + Quoted(idx) +
                      " 2 100000000 2>" + Quoted(temp.path() / "err.txt"));
  }
  int Fuselor() {
    return RunCommand(asUser + Quoted(bin / "Fuselor") + " " + Quoted(idx) + " 2>" +
                      Quoted(temp.path() / "err.txt"));
  }
  std::string Report() { return Read(temp.path() / "err.txt"); }
};

// A small file system mounted over the index folder and filled to the last byte.
class FullDisk {
 public:
  explicit FullDisk(const fs::path& folder) : folder_(folder) {
    if (geteuid() != 0) return;
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) return;
    mounted_ = true;
  }
  ~FullDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  void Fill() {
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(512, 'x');
    for (int i = 0; i < 1024 && filler; ++i)
      filler.write(block.data(), static_cast<std::streamsize>(block.size())) << std::flush;
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

TEST(RealFault, ADiskFullUnderCiBatEndsThePlanWithoutARunRecord) {
  Programs s;
  FullDisk disk(s.idx);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and a tmpfs mount to make a full disk";
  disk.Fill();
  EXPECT_EQ(s.Parcelor(), 1);
  EXPECT_NE(s.Report().find("No space left on device"), std::string::npos) << s.Report();
  EXPECT_NE(s.Report().find("ci.bat"), std::string::npos) << s.Report();
  // ci.bat never reached the disk, so no record may tell Fuselor of its groups.
  EXPECT_EQ(Read(s.bin / "namazu.ini"), kOldIni);
}

TEST(RealFault, ADiskFullUnderCmBatFailsAndLeavesTheSettingsFile) {
  Programs s;
  // A record of three groups from an earlier run.
  ASSERT_EQ(s.Parcelor(), 0);
  const std::string record = Read(s.bin / "namazu.ini");
  FullDisk disk(s.idx);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and a tmpfs mount to make a full disk";
  for (const char* group : {"1_0001", "1_0002", "1_0003"}) {
    fs::create_directories(s.idx / group);
    for (std::string_view file : common::namazu::kWholeIndexFiles) Write(s.idx / group / file, "r");
  }
  disk.Fill();
  EXPECT_EQ(s.Fuselor(), 1);
  EXPECT_NE(s.Report().find("No space left on device"), std::string::npos) << s.Report();
  EXPECT_EQ(Read(s.bin / "namazu.ini"), record);
}

TEST(RealFault, AFullSummaryLogDeviceFailsTheCheck) {
  Programs s;
  Write(s.idx / "1.log", "\r\n");
  Write(s.idx / "1.err", "");
  const int code =
      RunCommand(Quoted(s.bin / "verdictor") + " " + Quoted(s.idx / "1.log") + " " +
                 Quoted(s.idx / "1.err") + " /dev/full 2>" + Quoted(s.temp.path() / "err.txt"));
  EXPECT_EQ(code, 1);
  EXPECT_NE(s.Report().find("No space left on device: /dev/full"), std::string::npos) << s.Report();
}

TEST(RealFault, AReadOnlyIndexFolderFailsBothScriptsAndKeepsTheirPredecessors) {
  Programs s;
  if (!s.AsNobody()) GTEST_SKIP() << "running as root without setpriv: permissions not enforced";
  fs::remove(s.idx / "ci.bat");
  fs::remove(s.idx / "cm.bat");
  fs::permissions(s.idx, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(s.Parcelor(), 1);
  EXPECT_NE(s.Report().find("Permission denied"), std::string::npos) << s.Report();
  EXPECT_FALSE(fs::exists(s.idx / "ci.bat"));
  EXPECT_EQ(Read(s.bin / "namazu.ini"), kOldIni);
  // The record of an earlier planning run, so that Fuselor gets as far as its script.
  Write(s.bin / "namazu.ini", kOldIni + "[" + std::string(common::texts::kSectionResult) + "]\r\n" +
                                  std::string(common::texts::kTargetSourceFolder) + "=" +
                                  s.src.string() + "\\\r\n");
  EXPECT_EQ(s.Fuselor(), 1);
  EXPECT_NE(s.Report().find("cm.bat"), std::string::npos) << s.Report();
  EXPECT_FALSE(fs::exists(s.idx / "cm.bat"));
}

TEST(RealFault, AReadOnlySettingsFileIsNotReplaced) {
  Programs s;
  if (!s.AsNobody()) GTEST_SKIP() << "running as root without setpriv: permissions not enforced";
  fs::permissions(s.bin / "namazu.ini",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(s.Parcelor(), 1);
  EXPECT_NE(s.Report().find("namazu.ini"), std::string::npos) << s.Report();
  EXPECT_EQ(Read(s.bin / "namazu.ini"), kOldIni);
  EXPECT_FALSE(fs::exists(s.bin / "namazu.ini.tmp"));
  // ci.bat itself is whole: only the record failed.
  EXPECT_NE(Read(s.idx / "ci.bat").find("1_0003"), std::string::npos);
}

TEST(RealFault, AnUnreadableFolderIsWalkedAsEmptyAndThePlanGoesOn) {
  Programs s;
  if (!s.AsNobody()) GTEST_SKIP() << "running as root without setpriv: permissions not enforced";
  fs::permissions(s.src / "B", fs::perms::none);
  EXPECT_EQ(s.Parcelor(), 0) << s.Report();
  fs::permissions(s.src / "B", fs::perms::all);
  const std::string script = Read(s.idx / "ci.bat");
  EXPECT_NE(script.find("\\src\\A\\ 1>"), std::string::npos) << script;
  EXPECT_NE(script.find("\\src\\C\\ 1>"), std::string::npos) << script;
}

// Possible on Linux only: a name holding a backslash would read as a path of its own, and
// "..\outside" would take the plan out of the source tree. A name that code page 932 cannot
// hold would name another folder or none. Neither is walked; the rest of the tree is planned.
TEST(RealFault, NamesThatCodePage932CannotHoldAreLeftOutAndTheRestIsPlanned) {
  Programs s;
  MakeFiles(s.src / "..\\outside", 3);
  MakeFiles(s.src / "caf\xC3\xA9", 3);
  MakeFiles(s.temp.path() / "outside", 3);
  EXPECT_EQ(s.Parcelor(), 0) << s.Report();
  const std::string script = Read(s.idx / "ci.bat");
  for (const char* group : {"\\A\\ 1>", "\\B\\ 1>", "\\C\\ 1>"})
    EXPECT_NE(script.find(group), std::string::npos) << script;
  EXPECT_EQ(script.find("outside"), std::string::npos) << script;
  EXPECT_EQ(script.find("caf"), std::string::npos) << script;
  const std::string list = Read(s.idx / "ci-excluded.txt");
  EXPECT_NE(list.find("src\\..\\outside\\\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("src\\caf\xC3\xA9\\\r\n"), std::string::npos) << list;
}

// Two checks that append to one summary log at the same moment: neither empties it, every line
// that a check reports written is there whole, and a check that cannot write exits with 1.
TEST(RealFault, TwoChecksAppendingAtOnceNeverEmptyTheSummaryLog) {
  Programs s;
  const std::string earlier = "earlier,0, 4.63711831380208E+0004\r\n";
  Write(s.temp.path() / "all.log", earlier);
  const std::string rate = "\x83\x74\x83\x40\x83\x43\x83\x8B/\x95\x62:           12\r\n";
  int written = 0;
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    std::string command = "cd " + Quoted(s.temp.path()) + " && (";
    for (int k = 1; k <= 2; ++k) {
      const std::string log = "g" + std::to_string(k) + ".log";
      Write(s.temp.path() / log, "1/1 - a\r\n" + rate + "\r\n");
      Write(s.temp.path() / ("g" + std::to_string(k) + ".err"), "");
      command += "(" + Quoted(s.bin / "verdictor") + " " + log + " g" + std::to_string(k) +
                 ".err all.log >/dev/null 2>&1; echo $? > rc" + std::to_string(k) + ") & ";
    }
    command += "wait)";
    ASSERT_EQ(RunCommand(command), 0);
    for (int k = 1; k <= 2; ++k) {
      const std::string rc = Read(s.temp.path() / ("rc" + std::to_string(k)));
      ASSERT_TRUE(rc == "0\n" || rc == "1\n") << rc;
      written += rc == "0\n";
    }
    const std::string summary = Read(s.temp.path() / "all.log");
    ASSERT_EQ(summary.rfind(earlier, 0), 0u) << "round " << round << ": " << summary;
  }
  const std::string summary = Read(s.temp.path() / "all.log").substr(earlier.size());
  const std::regex line(R"(g[12]\.log,10, 4\.\d{14}E\+0004\r\n)");
  int lines = 0;
  for (auto it = std::sregex_iterator(summary.begin(), summary.end(), line);
       it != std::sregex_iterator(); ++it)
    ++lines;
  EXPECT_EQ(lines, written);
  EXPECT_EQ(static_cast<std::size_t>(written) * 35, summary.size()) << "no torn or extra bytes";
  EXPECT_GT(written, kRounds) << "most checks get through";
}

}  // namespace
