// Every file operation of a whole run is made to fail once, one case per use: the run either
// goes on where a failure is harmless or ends with the platform's error, and the files of the
// run before (ci.bat, cm.bat, namazu.ini, all.log) survive wherever the run does not replace them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "checker/Verdictor.h"
#include "common/IniFile.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "tests/support/MergerFixture.h"
#include "tests/support/PlannerFixture.h"
#include "tests/support/WindowFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using Op = MemoryFileSystem::Op;
namespace t = common::texts;

const Op kOps[] = {Op::kListFolder, Op::kNextEntry, Op::kMakeFolders, Op::kCreate, Op::kAppend,
                   Op::kOpenRead,   Op::kRead,      Op::kWrite,       Op::kClose,  Op::kSize,
                   Op::kExists,     Op::kRemove,    Op::kReplace};

const std::string kIni = "C:\\tools\\namazu.ini";
const std::string kOldScript = "rem the previous run's script\r\n";

struct Fault {
  Op op;
  int n;
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
  return out << "operation " << static_cast<int>(fault.op) << " use " << fault.n;
}

// Every (operation, use) pair that `cleanRun` makes on `fs`.
std::vector<Fault> FaultPoints(const std::function<void(MemoryFileSystem&)>& cleanRun,
                               MemoryFileSystem& fs) {
  std::map<Op, int> before;
  for (Op op : kOps) before[op] = fs.Uses(op);
  cleanRun(fs);
  std::vector<Fault> faults;
  for (Op op : kOps)
    for (int n = 1; n <= fs.Uses(op) - before[op]; ++n) faults.push_back({op, n});
  return faults;
}

// ---- the planning run with its settings file ----

using Key = std::pair<std::string_view, std::string_view>;
// The seven values in the order the run writes them.
const Key kRecord[] = {{t::kSectionFileNames, t::kTargetSourceFolder},
                       {t::kSectionFileNames, t::kIndexFolder},
                       {t::kSectionLimits, t::kLimitFileCount},
                       {t::kSectionLimits, t::kLimitFolderSize},
                       {t::kSectionResult, t::kFolderCount},
                       {t::kSectionResult, t::kTargetSourceFolder},
                       {t::kSectionResult, t::kIndexFolder}};

std::string OldIni() {
  std::string ini = "[other]\r\nkeep=1\r\n";
  for (const auto& [section, key] : kRecord) ini = common::ini::Write(ini, section, key, "old");
  return ini;
}

// A click on the planner window's button, which plans, writes ci.bat and the record.
struct PlannerRun {
  testing_support::ParcelorFixture f;

  PlannerRun() {
    testing_support::AddTree(f.fs, "D:\\src",
                             {{"A", 3}, {"B", 1}, {"B\\B1", 3}, {"C", 1}, {"top.txt", -1}});
    f.fs.AddFile(kIni, OldIni());
    f.fs.AddFile("D:\\idx\\ci.bat", kOldScript);
    f.Type("sourceFolderEdit", "D:\\src");
    f.Type("indexFolderEdit", "D:\\idx");
    f.Type("fileLimitEdit", "2");
    f.Type("sizeLimitEdit", "100000000");
  }
  // The error report of a failed run; nothing when the run ended well.
  std::optional<std::string> Run() {
    f.Form().Click("runButton");
    const auto& box = f.app.Boxes().back();
    return box.error ? std::optional<std::string>(box.text) : std::nullopt;
  }
};

TEST(FaultSweep, PlannerRunKeepsThePreviousFilesWhereItDoesNotReplaceThem) {
  PlannerRun clean;
  const std::vector<Fault> faults =
      FaultPoints([&](MemoryFileSystem&) { clean.Run(); }, clean.f.fs);
  const std::string newScript = clean.f.fs.Content("D:\\idx\\ci.bat");
  const std::string newIni = clean.f.fs.Content(kIni);
  ASSERT_NE(newScript, kOldScript);
  ASSERT_GE(faults.size(), 40u);
  RecordProperty("fault_points", static_cast<int>(faults.size()));

  for (const Fault& fault : faults) {
    SCOPED_TRACE(testing::Message() << fault);
    PlannerRun r;
    int scriptCreate = 0;  // the use of Create that makes ci.bat, 0 before it
    r.f.fs.onUse = [&](Op op, const std::string& path) {
      if (op == Op::kCreate && path == "D:\\idx\\ci.bat") scriptCreate = r.f.fs.Uses(op) + 1;
    };
    r.f.fs.FailNth(fault.op, fault.n, "Disk full");
    const std::optional<std::string> error = r.Run();
    const std::string script = r.f.fs.Content("D:\\idx\\ci.bat");
    const std::string ini = r.f.fs.Content(kIni);
    EXPECT_FALSE(r.f.fs.Exists(kIni + ".tmp"));
    EXPECT_NE(ini.find("[other]\r\nkeep=1\r\n"), std::string::npos) << ini;
    if (!error) {
      // Only a subfolder's search may fail without ending the run (it counts as empty), and the
      // making of the index folder, which exists already; the script and the record agree.
      EXPECT_TRUE((fault.op == Op::kListFolder && fault.n > 1) || fault.op == Op::kMakeFolders);
      EXPECT_NE(script, kOldScript);
      std::size_t groups = 0;
      for (std::size_t at = 0; (at = script.find("mkdir ", at)) != std::string::npos; ++at)
        ++groups;
      EXPECT_EQ(common::ini::Read(ini, t::kSectionResult, t::kFolderCount), std::to_string(groups));
      continue;
    }
    // The platform's message and the path it concerns.
    EXPECT_NE(error->find("Disk full"), std::string::npos) << *error;
    EXPECT_NE(error->find(": ", error->find("Disk full")), std::string::npos) << *error;
    if (scriptCreate == 0 || (fault.op == Op::kCreate && fault.n == scriptCreate)) {
      EXPECT_EQ(script, kOldScript) << "ci.bat is replaced only once it is created";
    }
    // The values written before the failure stay; the ones after it keep their old text.
    bool failedYet = false;
    for (const auto& [section, key] : kRecord) {
      const auto value = common::ini::Read(ini, section, key);
      ASSERT_TRUE(value.has_value()) << ini;
      const auto fresh = common::ini::Read(newIni, section, key);
      if (*value != *fresh) failedYet = true;
      EXPECT_EQ(*value, failedYet ? "old" : *fresh) << ini;
    }
    // A record that names the groups of a script that was never finished would mislead Fuselor.
    if (script != newScript) {
      EXPECT_EQ(common::ini::Read(ini, t::kSectionResult, t::kFolderCount), "old") << ini;
    }
    if (scriptCreate != 0) {
      EXPECT_FALSE(r.f.ListLines("planList").empty()) << "the lines listed so far stay";
    }
  }
}

// ---- the merge writer ----

TEST(FaultSweep, MergeWriterTouchesNothingButItsScript) {
  auto setUp = [](testing_support::MergerFixture& m) {
    m.AddGroups("C:\\idx", 5, {3});
    m.fs.AddFolder("C:\\idx\\by hand");
    m.fs.AddFile("C:\\idx\\cm.bat", kOldScript);
    m.fs.AddFile(kIni, OldIni());
    m.record.groupCount = 5;
    m.record.sourceFolder = "D:\\docs\\";
  };
  testing_support::MergerFixture clean;
  setUp(clean);
  const std::vector<Fault> faults =
      FaultPoints([&](MemoryFileSystem&) { clean.Write("C:\\idx"); }, clean.fs);
  ASSERT_GE(faults.size(), 20u);
  RecordProperty("fault_points", static_cast<int>(faults.size()));
  for (const Fault& fault : faults) {
    SCOPED_TRACE(testing::Message() << fault);
    testing_support::MergerFixture m;
    setUp(m);
    bool scriptCreated = false;  // cm.bat was replaced by a successful Create
    std::string faulted;         // the path of the use that fails
    m.fs.onUse = [&](Op op, const std::string& path) {
      if (op == fault.op && m.fs.Uses(op) + 1 == fault.n) faulted = path;
      if (op == Op::kCreate && path == "C:\\idx\\cm.bat")
        scriptCreated = !(fault.op == Op::kCreate && m.fs.Uses(op) + 1 == fault.n);
    };
    m.fs.FailNth(fault.op, fault.n, "Disk full");
    bool failed = false;
    try {
      m.Write("C:\\idx");
    } catch (const platform::Error& e) {
      failed = true;
      EXPECT_NE(e.message().find("Disk full"), std::string::npos) << e.what();
      EXPECT_EQ(e.path().rfind("C:\\idx", 0), 0u) << e.what();
    }
    // A search of the index folder that cannot start only leaves the listing out; a group folder
    // that cannot be searched has sizes that cannot be read, which the plan needs.
    EXPECT_EQ(failed, fault.op != Op::kListFolder || faulted != "C:\\idx\\");
    if (failed && !scriptCreated) {
      EXPECT_EQ(m.fs.Content("C:\\idx\\cm.bat"), kOldScript);
    }
    if (!failed) {
      EXPECT_EQ(m.fs.Content("C:\\idx\\cm.bat"), clean.fs.Content("C:\\idx\\cm.bat"));
    }
    EXPECT_EQ(m.fs.Content(kIni), OldIni()) << "Fuselor never writes the settings file";
    EXPECT_EQ(m.fs.Children("C:\\idx"), clean.fs.Children("C:\\idx"));
    for (const char* group : {"1_0001", "1_0002", "1_0004", "1_0005"})
      EXPECT_EQ(m.fs.Content(std::string("C:\\idx\\") + group + "\\NMZ.r"), "r") << group;
  }
}

// ---- the checker ----

const std::string kLog = "D:\\idx\\1_0001.log";
const std::string kErr = "D:\\idx\\1_0001.err";
const std::string kSummary = "D:\\work\\all.log";
// Earlier lines, the last one without its line end.
const std::string kEarlier = "D:\\idx\\1_0000.log,0, 4.63711831380208E+0004\r\nunfinished";

std::string Rate(const std::string& figure) {
  return std::string(t::kRateMarker) + std::string(21 - t::kRateMarker.size(), ' ') + figure;
}

struct CheckerCase {
  const char* title;
  std::string log;
  std::string err;
};

TEST(FaultSweep, CheckerNeverLosesEarlierSummaryLines) {
  const CheckerCase cases[] = {
      {"normal end, empty error file", "1/1 - a\r\n" + Rate("12.5") + "\r\n\r\n", ""},
      {"normal end, error output", "1/1 - a\r\n\r\n", "warning\r\n"},
      {"nothing to index", std::string(t::kNoFilesToIndex) + "\r\n", ""},
      {"broken off", "1/1 - a\r\n", "x"},
  };
  std::size_t points = 0;
  for (const CheckerCase& c : cases) {
    struct Checker {
      MemoryFileSystem fs;
      testing_support::FakeSystem system;
      int exitCode = -1;
    };
    auto start = [&](Checker& k) {
      k.fs.AddFile(kLog, c.log);
      k.fs.AddFile(kErr, c.err);
      k.fs.AddFile(kSummary, kEarlier);
      k.system.arguments = {kLog, kErr, kSummary};
    };
    Checker clean;
    start(clean);
    const std::vector<Fault> faults = FaultPoints(
        [&](MemoryFileSystem&) { clean.exitCode = checker::RunVerdictor(clean.fs, clean.system); },
        clean.fs);
    ASSERT_EQ(clean.exitCode, 0) << c.title;
    const std::string fullSummary = clean.fs.Content(kSummary);
    ASSERT_GT(fullSummary.size(), kEarlier.size());
    points += faults.size();
    for (const Fault& fault : faults) {
      SCOPED_TRACE(testing::Message() << c.title << ", " << fault);
      Checker k;
      start(k);
      k.fs.FailNth(fault.op, fault.n, "Disk full");
      k.exitCode = checker::RunVerdictor(k.fs, k.system);
      EXPECT_EQ(k.exitCode, 1);
      EXPECT_EQ(k.system.err.rfind("verdictor: Disk full: ", 0), 0u) << k.system.err;
      const std::string summary = k.fs.Content(kSummary);
      EXPECT_TRUE(summary == kEarlier || summary == fullSummary) << summary;
      EXPECT_EQ(k.fs.Content(kLog), c.log) << "the log is only read";
      if (k.fs.Exists(kErr)) {
        EXPECT_EQ(k.fs.Content(kErr), c.err);
      }
    }
  }
  EXPECT_GE(points, 30u);
  RecordProperty("fault_points", static_cast<int>(points));
}

}  // namespace
