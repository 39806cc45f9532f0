#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/IndexFolder.h"
#include "common/Texts.h"
#include "merger/WriteMergeBatch.h"
#include "runner/ConsolePrinter.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/RunplanFixture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::RunplanFixture;
using Lines = std::vector<std::string>;
using Op = testing_support::MemoryFileSystem::Op;

const std::string kIndex = "C:\\idx\\";
const std::string kScript = "C:\\idx\\ci.bat";

std::string Group(int number, const std::string& index = kIndex) {
  return index + common::GroupFolderName(1, number);
}

// The three lines of a group as the planner writes them, for an index folder without blanks.
Lines GroupLines(int number, const std::string& index = kIndex) {
  const std::string g = Group(number, index);
  return {"mkdir " + g,
          "cmd /c mknmz -U -O " + g + " D:\\src\\" + std::to_string(number) + "\\ 1>" + g +
              ".log 2>" + g + ".err",
          "C:\\tools\\verdictor " + g + ".log " + g + ".err all.log"};
}

Lines IndexScript(const std::vector<int>& groups) {
  Lines lines;
  for (int number : groups)
    for (const std::string& line : GroupLines(number)) lines.push_back(line);
  return lines;
}

Lines Names(const std::vector<int>& groups) {
  Lines names;
  for (int number : groups) names.push_back(common::GroupFolderName(1, number));
  return names;
}

std::vector<long long> StartTimes(const RunplanFixture& f) {
  std::vector<long long> times;
  for (const auto& started : f.starts) times.push_back(started.at.count());
  return times;
}

struct IndexRun : RunplanFixture {
  explicit IndexRun(const Lines& script) {
    fs.AddFolder("C:\\idx");
    WriteScript(kScript, script);
  }
};

TEST(Runplan, GroupsStartInPlanOrderNAtATimeEachWithItsLinesInOrder) {
  IndexRun f(IndexScript({1, 2, 3, 4, 5}));
  f.durationOf["1_0001"] = 3s;
  EXPECT_EQ(f.Run({kScript, "-j", "2"}), 0);
  EXPECT_EQ(f.Started(), Names({1, 2, 3, 4, 5}));
  EXPECT_EQ(f.mostAtOnce, 2u);
  EXPECT_EQ(StartTimes(f), (std::vector<long long>{0, 0, 1000, 2000, 3000}));
  EXPECT_EQ(f.starts[1].lines, GroupLines(2));
  for (int number = 1; number <= 5; ++number) EXPECT_TRUE(f.HasIndex(Group(number)));
  EXPECT_EQ(f.system.err, "");
}

TEST(Runplan, WidthComesFromTheOptionOrTheProcessors) {
  struct Case {
    Lines options;
    unsigned processors;
    std::size_t most;
    std::vector<long long> times;
  };
  const Case cases[] = {
      {{"-j", "1"}, 4, 1, {0, 1000, 2000, 3000}},  // the script's order, one after another
      {{"-j3"}, 1, 3, {0, 0, 0, 1000}},
      {{}, 2, 2, {0, 0, 1000, 1000}},
  };
  for (const Case& c : cases) {
    IndexRun f(IndexScript({1, 2, 3, 4}));
    f.processes.processors = c.processors;
    Lines arguments = {kScript};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(f.Run(arguments), 0);
    EXPECT_EQ(f.mostAtOnce, c.most);
    EXPECT_EQ(StartTimes(f), c.times);
  }
}

TEST(Runplan, ALineOfNoGroupWaitsForTheJobsBeforeItAndRunsAlone) {
  Lines script = IndexScript({1, 2, 3});
  script.push_back("echo between");
  for (const std::string& line : IndexScript({4, 5})) script.push_back(line);
  IndexRun f(script);
  f.durationOf["1_0001"] = 5s;
  EXPECT_EQ(f.Run({kScript, "-j", "3"}), 0);
  EXPECT_EQ(f.Started(), (Lines{"1_0001", "1_0002", "1_0003", "echo between", "1_0004", "1_0005"}));
  EXPECT_EQ(StartTimes(f), (std::vector<long long>{0, 0, 0, 5000, 6000, 6000}));
  EXPECT_NE(f.system.out.find("line 10 ran (exit code 0)"), std::string::npos) << f.system.out;
}

TEST(Runplan, EachGroupIsJudgedByTheSummaryLineItsJobAppended) {
  Lines script = IndexScript({1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Logs in a folder with a blank, a percent sign and a comma: the summary line is split at its
  // last two commas and matched by the log file as the checker received it.
  const std::string odd = "D:\\100% a,b\\";
  script.push_back("mkdir C:\\idx\\1_0010");
  script.push_back(
      "cmd /c mknmz -U -O C:\\idx\\1_0010 D:\\src\\10\\ "
      "1>\"D:\\100%% a,b\\1_0010.log\" 2>\"D:\\100%% a,b\\1_0010.err\"");
  script.push_back(
      "C:\\tools\\verdictor \"D:\\100%% a,b\\1_0010.log\" "
      "\"D:\\100%% a,b\\1_0010.err\" all.log");
  IndexRun f(script);
  f.fs.AddFolder("D:\\100% a,b");
  f.statusOf = {{"1_0002", 10}, {"1_0003", 2}, {"1_0004", 3}, {"1_0005", 12}, {"1_0006", 13}};
  f.silentCheckers = {"1_0007", "1_0008", "1_0009"};
  // 1_0008 has a line of an earlier plan, written before the script; 1_0009 one of an earlier
  // run of this script. Neither is this run's verdict.
  f.fs.AddFile("C:\\idx\\all.log", Group(8) + ".log,0, 4.63711250000000E+0004\r\n" + Group(9) +
                                       ".log,0, 4.63711700000000E+0004\r\n");
  EXPECT_EQ(f.Run({kScript, "-j", "4"}), 1);
  EXPECT_EQ(f.starts.size(), 10u) << "a failed group stops no other";
  const std::string out = f.system.out;
  EXPECT_NE(out.find("1_0004 FAILED (status 3)"), std::string::npos) << out;
  EXPECT_NE(out.find("1_0007 FAILED (no summary line, exit code 0)"), std::string::npos) << out;
  const std::string table =
      "runplan: 10 groups: 3 done, 7 failed, 0 stopped or not run\r\n"
      "  status 0              2\r\n"
      "  status 2              1\r\n"
      "  status 3              1\r\n"
      "  status 10             1\r\n"
      "  status 12             1\r\n"
      "  status 13             1\r\n"
      "  no summary line       3\r\n"
      "failed groups, with their log and error files:\r\n"
      "  1_0003  status 2  C:\\idx\\1_0003.log  C:\\idx\\1_0003.err\r\n"
      "  1_0004  status 3  C:\\idx\\1_0004.log  C:\\idx\\1_0004.err\r\n"
      "  1_0005  status 12  C:\\idx\\1_0005.log  C:\\idx\\1_0005.err\r\n"
      "  1_0006  status 13  C:\\idx\\1_0006.log  C:\\idx\\1_0006.err\r\n"
      "  1_0007  no summary line  C:\\idx\\1_0007.log  C:\\idx\\1_0007.err\r\n"
      "  1_0008  no summary line  C:\\idx\\1_0008.log  C:\\idx\\1_0008.err\r\n"
      "  1_0009  no summary line  C:\\idx\\1_0009.log  C:\\idx\\1_0009.err\r\n";
  ASSERT_GE(out.size(), table.size());
  EXPECT_EQ(out.substr(out.size() - table.size()), table);
  EXPECT_TRUE(f.HasIndex(Group(10)));
  EXPECT_TRUE(f.fs.Exists(odd + "1_0010.log"));
}

TEST(Runplan, ResumeSkipsTheGroupsDoneAndKeepsEveryEarlierAttempt) {
  IndexRun f(IndexScript({1, 2, 3, 4, 5, 6, 7}));
  const std::string after = ", 4.63711700000000E+0004\r\n";   // 04:05, after the script
  const std::string before = ", 4.63711250000000E+0004\r\n";  // 03:00
  f.fs.AddFile("C:\\idx\\all.log", Group(1) + ".log,0" + after + Group(2) + ".log,10" + after +
                                       Group(3) + ".log,0" + after + Group(4) + ".log,0" + after +
                                       Group(4) + ".log,3" + after + Group(6) + ".log,0" + before +
                                       Group(7) + ".log,0" + after);
  for (int number : {1, 2, 3, 4, 6}) {
    f.AddIndex(Group(number));
    f.fs.AddFile(Group(number) + ".log", "1/1 - a.txt\r\n\r\n");
  }
  f.fs.Remove(Group(3) + "\\NMZ.t");  // done, but its index is not whole
  f.fs.AddFile(Group(4) + ".err", "error");
  f.fs.AddFolder(Group(4) + ".old1");  // from a resume before
  // Nothing to index: done without an index.
  f.fs.AddFolder(Group(7));
  f.fs.AddFile(Group(7) + ".log", std::string(common::texts::kNoFilesToIndex) + "\r\n");

  EXPECT_EQ(f.Run({kScript, "--resume", "-j", "2"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({3, 4, 5, 6}));
  for (const std::string& kept :
       {Group(3) + ".old1", Group(3) + ".old1.log", Group(4) + ".old2", Group(4) + ".old2.log",
        Group(4) + ".old2.err", Group(6) + ".old1"})
    EXPECT_TRUE(f.fs.Exists(kept)) << kept;
  EXPECT_EQ(f.fs.Content(Group(4) + ".old2.err"), "error");
  EXPECT_FALSE(f.fs.Exists(Group(5) + ".old1"));
  for (int number = 1; number <= 6; ++number) EXPECT_TRUE(f.HasIndex(Group(number))) << number;
  EXPECT_NE(f.system.out.find("runplan: kept C:\\idx\\1_0004 as 1_0004.old2"), std::string::npos);
  EXPECT_NE(f.system.out.find("  done before           3\r\n"), std::string::npos) << f.system.out;
  EXPECT_NE(f.system.out.find("[1/4] 1_0003 done"), std::string::npos) << f.system.out;
}

TEST(Runplan, CtrlCStartsNothingMoreAndStopsTheRunningJobs) {
  IndexRun f(IndexScript({1, 2, 3, 4, 5}));
  f.durationOf["1_0002"] = 5s;
  f.interruptAtStart = 3;
  EXPECT_EQ(f.Run({kScript, "-j", "2"}), 1);
  EXPECT_TRUE(f.processes.caught);
  EXPECT_EQ(f.Started(), Names({1, 2, 3}));
  EXPECT_EQ(f.stops, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(f.leftRunning, 0u);
  const std::string out = f.system.out;
  EXPECT_NE(out.find("runplan: interrupted"), std::string::npos) << out;
  EXPECT_NE(out.find("runplan: 5 groups: 1 done, 0 failed, 4 stopped or not run\r\n"
                     "  status 0              1\r\n"
                     "  not run               2\r\n"
                     "  stopped               2\r\n"),
            std::string::npos)
      << out;
}

TEST(Runplan, AJobThatCannotStartFailsAloneAndLeavesNoFiles) {
  IndexRun f(IndexScript({1, 2, 3}));
  f.failStart = 2;
  EXPECT_EQ(f.Run({kScript, "-j", "1"}), 1);
  EXPECT_EQ(f.Started(), Names({1, 3}));
  EXPECT_NE(f.system.out.find("runplan: 1_0002 did not start: The system cannot find the file"),
            std::string::npos)
      << f.system.out;
  EXPECT_NE(f.system.out.find("  not started           1\r\n"), std::string::npos);
}

TEST(Runplan, AFailureThatEndsTheRunStopsTheJobsItStarted) {
  IndexRun f(IndexScript({1, 2, 3}));
  f.durationOf["1_0002"] = 5s;
  f.system.failOutAfter = 1;  // the first progress line
  EXPECT_EQ(f.Run({kScript, "-j", "2"}), 1);
  EXPECT_EQ(f.system.err, "runplan: The pipe has been ended: standard output\r\n");
  EXPECT_EQ(f.Started(), Names({1, 2}));
  EXPECT_EQ(f.stops, std::vector<std::size_t>{1});
}

TEST(Runplan, ProgressLinesAndTitle) {
  IndexRun f(IndexScript({1, 2}));
  f.durationOf = {{"1_0001", 5s}, {"1_0002", 67s}};
  EXPECT_EQ(f.Run({kScript, "-j", "1"}), 0);
  EXPECT_EQ(f.system.out.substr(0, f.system.out.find("runplan:")),
            "[1/2] 1_0001 done (status 0) in 0:05, 0:05 so far, about 0:05 left\r\n"
            "[2/2] 1_0002 done (status 0) in 1:07, 1:12 so far\r\n");
  EXPECT_EQ(f.processes.titles,
            (Lines{"runplan ci.bat 0/2", "runplan ci.bat 1/2", "runplan ci.bat 2/2"}));
  EXPECT_EQ(runner::Duration(3h + 2min + 5s), "3:02:05");
  EXPECT_EQ(runner::Duration(59s), "0:59");
}

TEST(Runplan, BadInputRunsNothing) {
  struct Case {
    Lines arguments;
    std::string message;
  };
  const Case cases[] = {
      {{}, "runplan: no script given\r\nusage: runplan SCRIPT"},
      {{kScript, "-x"}, "runplan: unknown option -x"},
      {{kScript, "-j", "0"}, "runplan: -j takes a number of jobs from 1 to 1024, not '0'"},
      {{kScript, "-j", "two"}, "runplan: -j takes a number"},
      {{kScript, "-j"}, "runplan: -j needs the number of jobs"},
      {{kScript, "C:\\idx\\cm.bat"}, "runplan: one script at a time"},
      {{"C:\\idx\\none.bat"}, "runplan: cannot read the script: File not found: C:\\idx\\none.bat"},
      {{"C:\\idx\\other.bat"}, "runplan: C:\\idx\\other.bat is neither a ci.bat nor a cm.bat"},
      {{"C:\\idx\\cm.bat", "--resume"}, "runplan: --resume goes with a ci.bat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    IndexRun f(IndexScript({1}));
    f.WriteScript("C:\\idx\\other.bat", {"echo hello"});
    f.WriteScript("C:\\idx\\cm.bat", {"rem", "rem 0", "cmd /c mknmz -U -s -O C:\\idx\\ D:\\src\\"});
    EXPECT_EQ(f.Run(c.arguments), 2);
    EXPECT_EQ(f.system.err.rfind(c.message, 0), 0u) << f.system.err;
    EXPECT_TRUE(f.starts.empty());
  }
  IndexRun f(IndexScript({1}));
  f.processes.interpreter = "";
  EXPECT_EQ(f.Run({kScript}), 2);
  EXPECT_EQ(f.system.err.rfind("runplan: this system has no command interpreter", 0), 0u);
}

// ---- cm.bat ----

struct MergeRun : RunplanFixture {
  explicit MergeRun(int groups) {
    for (int number = 1; number <= groups; ++number) AddIndex(Group(number));
    fs.AddFolder("C:\\idx");
    testing_support::RecordingObserver observer;
    merger::WriteMergeBatch(fs, "C:\\idx", {groups, "D:\\src\\", "C:\\idx\\"}, observer);
    fs.SetLastWriteTime("C:\\idx\\cm.bat", {2026, 12, 15, 4, 0, 0, 0});
  }
};

TEST(RunplanMerge, RoundsRunInOrderAndTheFinalLinesLast) {
  MergeRun f(5);
  f.durationOf["2_0001"] = 5s;
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "-j", "2"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(),
            (Lines{"2_0001", "2_0002", "2_0003", "3_0001", "3_0002", "4_0001", "idx"}));
  EXPECT_EQ(StartTimes(f), (std::vector<long long>{0, 0, 1000, 5000, 5000, 6000, 7000}));
  EXPECT_TRUE(f.HasIndex("C:\\idx"));
  EXPECT_TRUE(f.HasIndex("C:\\idx\\4_0001"));
}

TEST(RunplanMerge, PlansWithoutRoundsRunTheirFinalLines) {
  for (int groups : {0, 1}) {
    MergeRun f(groups);
    EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
    EXPECT_EQ(f.starts.size(), 1u);
    EXPECT_TRUE(f.HasIndex("C:\\idx"));
  }
}

TEST(RunplanMerge, AMergeWithoutAWholeIndexStopsTheRounds) {
  MergeRun f(5);
  f.fs.Remove(Group(2) + "\\NMZ.t");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "-j", "2"}), 1);
  EXPECT_EQ(f.Started(), (Lines{"2_0001", "2_0002", "2_0003"}))
      << "the round ends, no other starts";
  const std::string out = f.system.out;
  EXPECT_NE(out.find("runplan: the merge into C:\\idx\\2_0001 of C:\\idx\\1_0001 and "
                     "C:\\idx\\1_0002 (line 3) left no whole index: NMZ.i, NMZ.ii, NMZ.r, NMZ.t, "
                     "NMZ.w, NMZ.wi, NMZ.p, NMZ.pi missing; C:\\idx\\1_0002 lacks NMZ.t\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("runplan: 6 merges and copies: 2 done, 1 failed, 0 stopped, 3 not run\r\n"
                     "runplan: final lines: not run\r\n"),
            std::string::npos)
      << out;
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\3_0001"));
}

TEST(RunplanMerge, ALaterRunKeepsTheEarlierAttemptsResultFolders) {
  MergeRun f(2);
  f.fs.AddFolder("C:\\idx\\2_0001");
  f.fs.AddFile("C:\\idx\\2_0001\\NMZ.field.old", "stale");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
  EXPECT_EQ(f.fs.Content("C:\\idx\\2_0001.old1\\NMZ.field.old"), "stale");
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\2_0001\\NMZ.field.old"));
  EXPECT_TRUE(f.HasIndex("C:\\idx\\2_0001"));
}

// Every file operation of a run made to fail once: the run never reports success for work that
// was not done, and no failure escapes as a crash.
TEST(RunplanFaults, NoFileFailureIsReportedAsSuccess) {
  const Op ops[] = {Op::kCreate, Op::kWrite,  Op::kClose,  Op::kOpenRead, Op::kRead,
                    Op::kSeek,   Op::kExists, Op::kRemove, Op::kMove,     Op::kLastWriteTime};
  auto prepare = [](RunplanFixture& f) {
    f.fs.AddFolder("C:\\idx");
    f.WriteScript(kScript, IndexScript({1, 2}));
    f.fs.AddFile("C:\\idx\\all.log", Group(2) + ".log,3, 4.63711700000000E+0004\r\n");
    f.fs.AddFolder(Group(2));
  };
  RunplanFixture clean;
  prepare(clean);
  ASSERT_EQ(clean.Run({kScript, "--resume"}), 0);
  int cases = 0;
  for (Op op : ops) {
    for (int n = 1; n <= clean.fs.Uses(op); ++n) {
      SCOPED_TRACE(std::to_string(static_cast<int>(op)) + " use " + std::to_string(n));
      RunplanFixture f;
      prepare(f);
      f.fs.FailNth(op, n);
      const int code = f.Run({kScript, "--resume"});
      ++cases;
      if (code == 0) {
        EXPECT_TRUE(f.HasIndex(Group(1)) && f.HasIndex(Group(2))) << f.system.out;
      } else {
        EXPECT_NE(f.system.out + f.system.err, "");
      }
    }
  }
  EXPECT_GT(cases, 20);
}

}  // namespace
