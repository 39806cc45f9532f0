#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/IndexFolder.h"
#include "common/RunRecord.h"
#include "common/Texts.h"
#include "merger/WriteMergeBatch.h"
#include "runner/policies/ProveIndex.h"
#include "runner/policies/UpdatePolicy.h"
#include "runner/reports/ConsolePrinter.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/RunplanFixture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::RunplanFixture;
using Lines = std::vector<std::string>;
using Op = testing_support::MemoryFileSystem::Op;
using runner::Verdict;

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

Lines IndexScript(const std::vector<int>& groups, const std::string& index = kIndex) {
  Lines lines;
  for (int number : groups)
    for (const std::string& line : GroupLines(number, index)) lines.push_back(line);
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

// Source folders D:\src\N\ for the groups, group N with N files of N bytes each.
void AddSources(RunplanFixture& f, const std::vector<int>& groups) {
  for (int number : groups)
    for (int file = 0; file < number; ++file)
      f.fs.AddFile("D:\\src\\" + std::to_string(number) + "\\f" + std::to_string(file),
                   std::string(static_cast<std::size_t>(number), 'x'));
}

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

// Past 9,999 groups the group folders have five digits; runplan runs, counts and lists them.
TEST(Runplan, GroupsPastTheFourDigitNumbersRunAlike) {
  IndexRun f(IndexScript({9999, 10000, 10001}));
  f.statusOf = {{"1_10001", 3}};
  EXPECT_EQ(f.Run({kScript, "-j", "2"}), 1);
  EXPECT_EQ(f.Started(), (Lines{"1_9999", "1_10000", "1_10001"}));
  EXPECT_TRUE(f.HasIndex(Group(10000)));
  const std::string& out = f.system.out;
  EXPECT_NE(out.find("] 1_10001 FAILED: did not end normally (status 3)"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  1_10001  did not end normally (status 3)  C:\\idx\\1_10001.log"),
            std::string::npos)
      << out;
  EXPECT_NE(f.fs.Content("C:\\idx\\runplan.record").find("1_10000"), std::string::npos);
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

// Each group is judged from its log and error file by the checker's rules, without the summary
// log: an indexer run that ended normally with a whole index is done, with messages when its
// error file holds any (a code of its own, 3); one that did not end normally, or left no whole
// index, failed.
TEST(Runplan, EachGroupIsJudgedFromItsOwnFilesByTheCheckersRules) {
  Lines script = IndexScript({1, 2, 3, 4, 5, 6, 7});
  // A group whose checker line a user removed is judged all the same.
  const Lines noChecker = GroupLines(8);
  script.insert(script.end(), noChecker.begin(), noChecker.end() - 1);
  IndexRun f(script);
  f.statusOf = {{"1_0002", 10}, {"1_0003", 2}, {"1_0004", 3}, {"1_0005", 12}, {"1_0006", 13}};
  f.noIndex = {"1_0007"};
  EXPECT_EQ(f.Run({kScript, "-j", "4"}), 1);
  EXPECT_EQ(f.starts.size(), 8u) << "a failed group stops no other";
  struct Row {
    std::string group;
    bool done;
    int status;
    Verdict::Why why;
  };
  const Row rows[] = {
      {"1_0001", true, 0, Verdict::Why::kStatus},
      {"1_0002", true, 10, Verdict::Why::kStatus},
      {"1_0003", true, 2, Verdict::Why::kStatus},
      {"1_0004", false, 3, Verdict::Why::kStatus},
      {"1_0005", true, 12, Verdict::Why::kStatus},
      {"1_0006", false, 13, Verdict::Why::kStatus},
      {"1_0007", false, 0, Verdict::Why::kNoWholeIndex},
      {"1_0008", true, 0, Verdict::Why::kStatus},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.group);
    const Verdict verdict = f.VerdictOf(row.group);
    EXPECT_EQ(verdict.Done(), row.done);
    ASSERT_TRUE(verdict.status);
    EXPECT_EQ(verdict.status->Number(), row.status);
    EXPECT_EQ(verdict.why, row.why);
  }
  EXPECT_EQ(f.VerdictOf("1_0007").missing, Lines{"NMZ.t"});
  EXPECT_TRUE(f.VerdictOf("1_0003").WithMessages());

  // The same plan without its failures: done, some with messages.
  IndexRun clean(IndexScript({1, 2, 3}));
  clean.statusOf = {{"1_0002", 12}};
  EXPECT_EQ(clean.Run({kScript}), 3);
}

// --resume trusts runplan's own record and the group folders: a group done with the lines it
// has now and a whole index (or nothing to index) is skipped, any other runs again from an empty
// folder, its earlier attempt kept aside; stamps play no part.
TEST(Runplan, ResumeTrustsItsRecordAndTheGroupFolders) {
  IndexRun f(IndexScript({1, 2, 3, 4, 5, 6}));
  f.statusOf = {{"1_0002", 2}, {"1_0003", 3}};
  EXPECT_EQ(f.Run({kScript, "-j", "2"}), 1);

  f.statusOf.clear();
  f.fs.Remove(Group(4) + "\\NMZ.t");  // recorded done, its index broken since
  f.WriteScript(kScript, [] {         // planned again: group 5 is another folder
    Lines script = IndexScript({1, 2, 3, 4});
    Lines other = GroupLines(5);
    other[1] = "cmd /c mknmz -U -O " + Group(5) + " D:\\other\\ 1>" + Group(5) + ".log 2>" +
               Group(5) + ".err";
    script.insert(script.end(), other.begin(), other.end());
    const Lines six = GroupLines(6);
    script.insert(script.end(), six.begin(), six.end());
    return script;
  }());
  // A checker stamp from the future says nothing.
  f.fs.AddFile("C:\\idx\\all.log", Group(3) + ".log,0, 9.99999999999999E+0004\r\n");
  f.starts.clear();
  // 3: every group done, and group 2's error file holds messages.
  EXPECT_EQ(f.Run({kScript, "--resume", "-j", "2"}), 3) << f.system.out;
  EXPECT_EQ(f.Started(), Names({3, 4, 5}));
  for (const std::string& kept :
       {Group(3) + ".old1", Group(3) + ".old1.log", Group(4) + ".old1", Group(5) + ".old1"})
    EXPECT_TRUE(f.fs.Exists(kept)) << kept;
  EXPECT_EQ(f.VerdictOf("1_0002").why, Verdict::Why::kDoneBefore);
  EXPECT_TRUE(f.VerdictOf("1_0002").WithMessages()) << "a group done with messages stays done";
  EXPECT_EQ(f.VerdictOf("1_0006").why, Verdict::Why::kDoneBefore);
  for (int number = 1; number <= 6; ++number) EXPECT_TRUE(f.HasIndex(Group(number))) << number;
}

// The indexer never writes into a folder of an earlier run: a plain run over groups that ran is
// refused and says what to do; --restart keeps every earlier attempt aside and runs them all.
TEST(Runplan, AGroupThatRanBeforeIsRunAgainOnlyWhenToldHow) {
  IndexRun f(IndexScript({1, 2, 3}));
  f.AddIndex(Group(2));
  f.fs.AddFile(Group(3) + ".log", "1/1 - a.txt\r\n\r\n");
  EXPECT_EQ(f.Run({kScript}), 2);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_EQ(f.system.err.rfind("runplan: 2 groups ran before into this index folder (1_0002, "
                               "1_0003): runplan ci.bat --resume goes on",
                               0),
            0u)
      << f.system.err;
  EXPECT_EQ(f.Run({kScript, "--restart"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({1, 2, 3}));
  EXPECT_TRUE(f.fs.Exists(Group(2) + ".old1"));
  EXPECT_TRUE(f.fs.Exists(Group(3) + ".old1.log"));
}

// One run per index folder: a second is refused with the first one's name; the lock of a run
// that is gone is taken over, and said so.
TEST(Runplan, OneRunPerIndexFolder) {
  IndexRun f(IndexScript({1}));
  f.fs.HoldElsewhere("C:\\idx\\runplan.lock", "process 77, started 2026-12-17 04:00:00\r\n");
  EXPECT_EQ(f.Run({kScript}), 2);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_EQ(f.system.err,
            "runplan: another run works in this index folder (process 77, started 2026-12-17 "
            "04:00:00); C:\\idx\\runplan.lock is its lock\r\n");

  f.fs.held.clear();  // the holder was killed: its lock file stays behind
  EXPECT_EQ(f.Run({kScript}), 0) << f.system.err;
  const auto tookOver = f.recorder.Said<runner::said::TookOverLock>();
  ASSERT_EQ(tookOver.size(), 1u);
  EXPECT_EQ(tookOver[0].holder, "process 77, started 2026-12-17 04:00:00");
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\runplan.lock")) << "a run lets go of its lock";
}

// The lines before the first group make the environment of the script (set PATH=... to reach
// Namazu): every job runs them first.
TEST(Runplan, LinesBeforeTheFirstGroupRunInEveryJob) {
  Lines script = {"@echo off", "set PATH=C:\\namazu\\bin;%PATH%"};
  for (const std::string& line : IndexScript({1, 2})) script.push_back(line);
  IndexRun f(script);
  EXPECT_EQ(f.Run({kScript, "-j", "1"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({1, 2}));
  for (const auto& started : f.starts)
    EXPECT_EQ(started.prelude, (Lines{"@echo off", "set PATH=C:\\namazu\\bin;%PATH%"}));
}

// What would only show after every group ran is refused before the first: a summary log that
// cannot take the checkers' lines, and an index folder on a share without a drive letter.
TEST(Runplan, WhatWouldFailEveryGroupIsRefusedBeforeTheFirst) {
  IndexRun f(IndexScript({1, 2}));
  f.fs.FailNth(Op::kAppend, 1, "The process cannot access the file");
  EXPECT_EQ(f.Run({kScript}), 2);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_EQ(f.system.err.rfind("runplan: the checkers could not add their lines to the summary "
                               "log: The process cannot access the file: C:\\idx\\all.log",
                               0),
            0u)
      << f.system.err;

  RunplanFixture share;
  share.WriteScript("\\\\server\\share\\idx\\ci.bat", IndexScript({1}, "\\\\server\\share\\idx\\"));
  EXPECT_EQ(share.Run({"\\\\server\\share\\idx\\ci.bat"}), 2);
  EXPECT_NE(share.system.err.find("map a drive letter"), std::string::npos) << share.system.err;
  EXPECT_TRUE(share.starts.empty());
}

TEST(Runplan, AHandAddedLineThatFailsFailsTheRun) {
  Lines script = IndexScript({1});
  script.push_back("copy all.log \\\\backup\\");
  IndexRun f(script);
  f.exitCodeOf["copy all.log \\\\backup\\"] = 1;
  EXPECT_EQ(f.Run({kScript}), 1);
  EXPECT_EQ(f.VerdictOf("line 4").is, Verdict::Is::kFailed);
}

// runplan speaks the user's language; statuses are said in words with their number; a failed
// group's output stays in its file, of which the console shows the last lines; the table lists
// the groups with messages and the failed ones with their files.
TEST(Runplan, ReportsInWordsInTheUsersLanguage) {
  struct Case {
    platform::Language language;
    Lines said;
  };
  const Case cases[] = {
      {platform::Language::kEnglish,
       {"[1/3] 1_0002 indexed, with messages in the error file (status 2) in 0:01",
        "[3/3] 1_0003 FAILED: did not end normally (status 3) in 0:03, 0:03 so far\r\n"
        "  last lines of C:\\idx\\1_0003.out:\r\n"
        "    indexing\r\n"
        "    mknmz: out of memory\r\n",
        "  indexed, with messages in the error file (status 2)  1\r\n"
        "  did not end normally (status 3)                      1\r\n"
        "  indexed, over 10 files a second (status 10)          1\r\n",
        "groups with messages in their error files:\r\n  1_0002  C:\\idx\\1_0002.err\r\n",
        "  1_0003  did not end normally (status 3)  C:\\idx\\1_0003.log  C:\\idx\\1_0003.err  "
        "C:\\idx\\1_0003.out\r\n"}},
      {platform::Language::kJapanese,
       // [1/3] 1_0002 作成済み、エラーファイルにメッセージあり (状態 2) 所要 0:01
       {"[1/3] 1_0002 \x8D\xEC\x90\xAC\x8D\xCF\x82\xDD\x81\x41\x83\x47\x83\x89\x81\x5B\x83\x74"
        "\x83\x40\x83\x43\x83\x8B\x82\xC9\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xA0\x82\xE8 "
        "(\x8F\xF3\x91\xD4 2) \x8F\x8A\x97\x76 0:01"}},
  };
  for (const Case& c : cases) {
    IndexRun f(IndexScript({1, 2, 3}));
    AddSources(f, {1, 2, 3});
    f.statusOf = {{"1_0001", 10}, {"1_0002", 2}, {"1_0003", 3}};
    f.outputOf = {{"1_0003", "indexing\r\nmknmz: out of memory\r\n"}};
    f.durationOf = {{"1_0002", 1s}, {"1_0001", 2s}, {"1_0003", 3s}};
    f.system.language = c.language;
    EXPECT_EQ(f.Run({kScript, "-j", "3"}), 1);
    for (const std::string& said : c.said)
      EXPECT_NE(f.system.out.find(said), std::string::npos) << said << "\n" << f.system.out;
    EXPECT_EQ(f.fs.Content(Group(3) + ".out"), "indexing\r\nmknmz: out of memory\r\n");
  }
}

// The run's timeline goes into the index folder as a trace file: each job a bar on its lane.
TEST(Runplan, LeavesATimelineOfTheRun) {
  IndexRun f(IndexScript({1, 2, 3}));
  AddSources(f, {1, 2, 3});
  f.durationOf = {{"1_0003", 3s}};
  EXPECT_EQ(f.Run({kScript, "-j", "2"}), 0);
  const std::string trace = f.fs.Content("C:\\idx\\ci.trace.json");
  EXPECT_EQ(trace.rfind("{\"traceEvents\":[", 0), 0u) << trace;
  for (const std::string event :
       {"{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":2,\"args\":{\"name\":\"lane "
        "2\"}}",
        "{\"name\":\"1_0003\",\"cat\":\"group\",\"ph\":\"X\",\"ts\":0,\"dur\":3000000,\"pid\":1,"
        "\"tid\":1,\"args\":{\"verdict\":\"indexed (status 0)\",\"bytes\":9,",
        "{\"name\":\"1_0001\",\"cat\":\"group\",\"ph\":\"X\",\"ts\":1000000,\"dur\":1000000,"
        "\"pid\":1,"
        "\"tid\":2,"})
    EXPECT_NE(trace.find(event), std::string::npos) << event << "\n" << trace;
  EXPECT_NE(f.system.out.find("runplan: the run's timeline is in C:\\idx\\ci.trace.json"),
            std::string::npos);
}

// A timeline that cannot be written is said, and the run's outcome stays.
TEST(Runplan, ATimelineThatCannotBeWrittenChangesNoOutcome) {
  IndexRun f(IndexScript({1, 2}));
  AddSources(f, {1, 2});
  f.fs.AddFolder("C:\\idx\\ci.trace.json");
  EXPECT_EQ(f.Run({kScript}), 0) << f.system.out;
  EXPECT_NE(f.system.out.find("runplan: Access denied"), std::string::npos) << f.system.out;
  EXPECT_EQ(f.system.out.find("timeline is in"), std::string::npos) << f.system.out;
}

// A tree that fits one run gives an empty ci.bat: there is nothing to run, and that is no fault.
TEST(Runplan, AnEmptyPlanHasNothingToRun) {
  IndexRun f(Lines{});
  EXPECT_EQ(f.Run({kScript}), 0);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_EQ(f.system.out,
            "runplan: ci.bat holds no group and no merge: there is nothing to run\r\n");
}

// As the program runs it: no one watches beside the console.
TEST(Runplan, RunsWithTheConsoleAlone) {
  IndexRun f(IndexScript({1, 2}));
  f.system.arguments = {kScript};
  const int code =
      runner::RunPlan(f.fs, f.system, f.processes, [&](const std::string&, const std::string&) {
        return std::make_unique<testing_support::FakeJobRunner>(f, f.fs, kIndex);
      });
  EXPECT_EQ(code, 0) << f.system.out;
  EXPECT_NE(f.system.out.find("[2/2] "), std::string::npos) << f.system.out;
}

TEST(Runplan, CtrlCStartsNothingMoreAndStopsTheRunningJobs) {
  IndexRun f(IndexScript({1, 2, 3, 4, 5}));
  f.durationOf["1_0002"] = 5s;
  f.interruptAtStart = 3;
  // Group 2's indexer leaves a temporary file that it removes itself while runplan clears up.
  const std::string temporary = Group(2) + "\\NMZ.t.tmp";
  f.onStart = [&](const testing_support::FakeJobs::Started& started) {
    if (started.name == "1_0002") f.fs.AddFile(temporary, "x");
  };
  f.fs.onUse = [&](testing_support::MemoryFileSystem::Op op, const std::string& path) {
    if (op == testing_support::MemoryFileSystem::Op::kRemove && path == temporary)
      f.fs.RemoveTree(path);
  };
  EXPECT_EQ(f.Run({kScript, "-j", "2"}), 1);
  EXPECT_TRUE(f.processes.caught);
  EXPECT_FALSE(f.fs.Exists(temporary));
  EXPECT_EQ(f.Started(), Names({1, 2, 3}));
  EXPECT_EQ(f.stops, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(f.leftRunning, 0u);
  const std::string out = f.system.out;
  EXPECT_NE(out.find("runplan: interrupted"), std::string::npos) << out;
  EXPECT_NE(out.find("runplan: 5 groups: 1 done, 0 failed, 4 stopped or not run\r\n"
                     "  indexed (status 0)    1\r\n"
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
            "[1/2] 1_0001 indexed (status 0) in 0:05, 0:05 so far, about 0:05 left\r\n"
            "[2/2] 1_0002 indexed (status 0) in 1:07, 1:12 so far\r\n");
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
      {{"C:\\idx\\cm.bat", "--resume"}, "runplan: --resume and --restart go with a ci.bat"},
      {{"C:\\idx\\cm.bat", "--check", "--refresh"},
       "runplan: --resume, --restart, --refresh, --rebuild and --check go alone"},
      {{kScript, "--check"}, "runplan: --check goes with a cm.bat"},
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

  // An argument that code page 932 cannot hold is refused in the user's words.
  for (const platform::Language language :
       {platform::Language::kEnglish, platform::Language::kJapanese}) {
    IndexRun g(IndexScript({1}));
    g.system.argumentsNotHeld = true;
    g.system.language = language;
    EXPECT_EQ(g.Run({kScript}), 2);
    const std::string said = language == platform::Language::kJapanese
                                 ? std::string(common::texts::kTextNotHeld)
                                 : "code page 932 cannot hold";
    EXPECT_NE(g.system.err.find(said), std::string::npos) << g.system.err;
    EXPECT_NE(g.system.err.find("D:\\caf?"), std::string::npos) << g.system.err;
    EXPECT_TRUE(g.starts.empty());
  }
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
  // The closing lines name the failed merge with its inputs again, and what to do next.
  EXPECT_NE(out.find("runplan: 6 merges and copies: 2 done, 1 failed, 0 stopped, 3 not run\r\n"
                     "runplan: the merge into C:\\idx\\2_0001 of C:\\idx\\1_0001 and "
                     "C:\\idx\\1_0002 (line 3) left no whole index: NMZ.i, NMZ.ii, NMZ.r, NMZ.t, "
                     "NMZ.w, NMZ.wi, NMZ.p, NMZ.pi missing; C:\\idx\\1_0002 lacks NMZ.t\r\n"
                     "runplan: final lines: not run\r\n"
                     "runplan: to go on: runplan ci.bat --resume"),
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

// The final run is judged by its log and error file and by the documents it keeps: over a
// source folder that is gone, mknmz empties the index and ends as if all went well.
TEST(RunplanMerge, TheFinalRunMustKeepTheDocumentsItStartedFrom) {
  struct Case {
    const char* what;
    bool sourceGone;
    int adds, deletes, loses;
    int code;
    Verdict::Why why;
  };
  const Case cases[] = {
      {"an update that adds and deletes", false, 7, 3, 0, 0, Verdict::Why::kStatus},
      {"the source folder gone", true, 0, 0, 0, 1, Verdict::Why::kEmptied},
      {"documents lost beyond those deleted", false, 0, 2, 5, 1, Verdict::Why::kLostDocuments},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MergeRun f(3);
    f.finalSourceGone = c.sourceGone;
    f.finalAdds = c.adds;
    f.finalDeletes = c.deletes;
    f.finalLoses = c.loses;
    EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), c.code) << f.system.out;
    const Verdict verdict = f.VerdictOf("final lines");
    EXPECT_EQ(verdict.why, c.why);
    EXPECT_EQ(verdict.documentsBefore, 30u);
    if (c.code != 0) {
      EXPECT_NE(f.system.out.find("see C:\\idx\\99mknmz.log and C:\\idx\\99mknmz.err"),
                std::string::npos)
          << f.system.out;
    }
  }
}

// A stopped run's lock and temporary files would make every later run into the folder fail:
// runplan removes them after a stop, and before the final run when no indexer holds them.
TEST(RunplanMerge, WhatAStoppedIndexerLeavesIsRemoved) {
  MergeRun f(2);
  f.fs.AddFile("C:\\idx\\NMZ.lock2", "31337");
  f.fs.AddFile("C:\\idx\\NMZ.field.subject.tmp", "x");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
  auto removed = f.recorder.Said<runner::said::RemovedLeftovers>();
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].names, (Lines{"NMZ.lock2", "NMZ.field.subject.tmp"}));

  MergeRun held(2);
  held.fs.AddFile("C:\\idx\\NMZ.lock2", "31337");
  held.processes.alive = {31337};
  held.Run({"C:\\idx\\cm.bat"});
  EXPECT_EQ(held.recorder.Said<runner::said::IndexerRuns>().size(), 1u);
  EXPECT_TRUE(held.fs.Exists("C:\\idx\\NMZ.lock2"));

  MergeRun stopped(2);
  stopped.interruptAtStart = 2;  // during the final lines
  stopped.onStart = [&](const testing_support::FakeJobs::Started& started) {
    if (started.name == "idx") stopped.fs.AddFile("C:\\idx\\NMZ.lock2", "99");
  };
  EXPECT_EQ(stopped.Run({"C:\\idx\\cm.bat"}), 1);
  EXPECT_FALSE(stopped.fs.Exists("C:\\idx\\NMZ.lock2")) << stopped.system.out;
}

TEST(RunplanMerge, AMergeInputThatIsGoneIsNamedSo) {
  MergeRun f(2);
  f.fs.RemoveTree(Group(2));
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 1);
  EXPECT_EQ(f.VerdictOf("round 2 2_0001").missingInputs, Lines{Group(2)});
  EXPECT_NE(f.system.out.find("; C:\\idx\\1_0002 is missing"), std::string::npos) << f.system.out;
}

// A merge that leaves all its files but not all its inputs' documents stops the rounds too.
TEST(RunplanMerge, AMergeMustHoldItsInputsDocumentsTogether) {
  MergeRun f(4);
  f.mergeLoses = {{"2_0002", 3}};
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "-j", "1"}), 1);
  EXPECT_EQ(f.Started(), (Lines{"2_0001", "2_0002"}));
  const Verdict verdict = f.VerdictOf("round 2 2_0002");
  EXPECT_EQ(verdict.why, Verdict::Why::kNotAdding);
  EXPECT_EQ(verdict.documentsBefore, 20u);
  EXPECT_EQ(verdict.documentsAfter, 17u);
}

// The index folder is named like a round folder ("2024_1217"): it is the final copy's target
// and never a merge's.
TEST(RunplanMerge, AnIndexFolderNamedLikeARoundFolder) {
  RunplanFixture f;
  const std::string index = "D:\\namazu\\2024_1217\\";
  for (int number = 1; number <= 3; ++number)
    f.AddIndex(index + common::GroupFolderName(1, number));
  testing_support::RecordingObserver observer;
  merger::WriteMergeBatch(f.fs, index, {3, "D:\\src\\", index}, observer);
  EXPECT_EQ(f.Run({index + "cm.bat"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), (Lines{"2_0001", "2_0002", "3_0001", "2024_1217"}));
  EXPECT_EQ(f.recorder.Said<runner::said::KeptAside>().size(), 0u);
  EXPECT_TRUE(f.HasIndex(index));
}

// ---- refresh ----

// Every run of a ci.bat starts the largest groups first, by the bytes its walk counted.
TEST(RunplanRefresh, TheLargestGroupsStartFirst) {
  IndexRun f(IndexScript({1, 2, 3, 4}));
  AddSources(f, {1, 3, 2, 4});
  EXPECT_EQ(f.Run({kScript, "-j", "1"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({4, 3, 2, 1}));
}

// A rebuild runs again only the groups whose folders changed (or never reached done), each from
// an empty folder, and lets go of the earlier attempt once the new one is done; a group whose
// folder is gone leaves the merge; a second rebuild runs nothing.
TEST(RunplanRebuild, RunsAgainOnlyTheGroupsThatChanged) {
  IndexRun f(IndexScript({1, 2, 3, 4, 5}));
  AddSources(f, {1, 2, 3, 4, 5});
  f.statusOf = {{"1_0005", 3}};
  EXPECT_EQ(f.Run({kScript}), 1);
  f.statusOf.clear();

  f.fs.AddFile("D:\\src\\2\\added.txt", "new");  // a file added
  f.fs.AddFile("D:\\src\\4\\f0", "rewritten!");  // a file rewritten
  f.fs.RemoveTree("D:\\src\\3");                 // a group folder deleted
  f.starts.clear();
  EXPECT_EQ(f.Run({kScript, "--rebuild", "-j", "1"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({5, 4, 2})) << "the largest first";
  EXPECT_EQ(f.VerdictOf("1_0001").why, Verdict::Why::kUnchanged);
  EXPECT_EQ(f.VerdictOf("1_0003").why, Verdict::Why::kGone);
  EXPECT_FALSE(f.HasIndex(Group(3))) << "a group whose folder is gone leaves the merge";
  for (const std::string& gone : {Group(2) + ".old1", Group(4) + ".old1", Group(2) + ".old1.log"})
    EXPECT_FALSE(f.fs.Exists(gone)) << gone << ": kept aside only until the new run was done";
  const auto refreshed = f.recorder.Said<runner::said::Refreshed>();
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0].again, 2u);
  EXPECT_EQ(refreshed[0].unchanged, 1u);
  EXPECT_EQ(refreshed[0].neverDone, 1u);
  EXPECT_EQ(refreshed[0].gone, 1u);

  f.starts.clear();
  EXPECT_EQ(f.Run({kScript, "--rebuild"}), 0) << f.system.out;
  EXPECT_TRUE(f.starts.empty());
}

// A share offline looks like every folder gone: that must not empty the index.
TEST(RunplanRebuild, EveryFolderGoneChangesNothing) {
  IndexRun f(IndexScript({1, 2}));
  AddSources(f, {1, 2});
  EXPECT_EQ(f.Run({kScript}), 0);
  f.fs.RemoveTree("D:\\src");
  f.starts.clear();
  EXPECT_EQ(f.Run({kScript, "--rebuild"}), 1);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_TRUE(f.HasIndex(Group(1)) && f.HasIndex(Group(2)));
  EXPECT_EQ(f.recorder.Said<runner::said::AllGone>().size(), 1u);
}

// A rebuild of cm.bat runs the merges on the path of a changed group and skips the others; with
// nothing changed at all (no group, no merge, no file outside every group) it runs nothing.
TEST(RunplanRebuild, MergesOnlyOnAChangedPath) {
  MergeRun f(5);
  f.fs.AddFile("D:\\src\\top.txt", "outside every group");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;

  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--rebuild"}), 0) << f.system.out;
  EXPECT_TRUE(f.starts.empty()) << "nothing changed: the rebuild costs a walk";

  f.fs.clock.hour = 7;
  f.AddIndex(Group(3), 12);  // group 3 indexed again
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--rebuild", "-j", "1"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), (Lines{"2_0002", "3_0001", "4_0001", "idx"}));
  const auto merges = f.recorder.Said<runner::said::MergesRefreshed>();
  ASSERT_EQ(merges.size(), 1u);
  EXPECT_EQ(merges[0].run, 3u);
  EXPECT_EQ(merges[0].skipped, 3u);
  EXPECT_EQ(f.Documents("C:\\idx"), 52);

  f.fs.AddFile("D:\\src\\new\\outside.txt", "a new folder outside every group");
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--rebuild"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Lines{"idx"}) << "a file outside every group: the final run alone";
}

// ---- the finished index proven ----

// The final run registers documents twice in the place of others, the count agreeing (as after
// a stopped final run's leftovers): the proof names them, keeps the index, and a refresh mends it.
TEST(RunplanProof, AFinalIndexWithDocumentsDoubledFailsAndARefreshMendsIt) {
  MergeRun f(3);
  f.finalDoubles = 2;
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 1) << f.system.out;
  EXPECT_EQ(f.VerdictOf("final lines").why, Verdict::Why::kNotProven);
  const std::string out = f.system.out;
  EXPECT_NE(out.find("runplan: the finished index C:\\idx\\ does not hold what went into it: 2 "
                     "documents registered more than once (1_0001/doc0, 1_0001/doc1); 2 "
                     "documents of the merged groups missing (1_0003/doc8, 1_0003/doc9); it is "
                     "kept as it is, and runplan cm.bat --rebuild builds it again"),
            std::string::npos)
      << out;
  const std::string kept = f.fs.Content("C:\\idx\\NMZ.r");
  EXPECT_EQ(f.Documents("C:\\idx"), 30);

  // On demand, for the index as it stands: the same finding, nothing written.
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--check"}), 1);
  EXPECT_NE(f.system.out.find("2 documents registered more than once"), std::string::npos);
  EXPECT_EQ(f.fs.Content("C:\\idx\\NMZ.r"), kept);

  f.finalDoubles = 0;
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--refresh"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Lines{"idx"});
  EXPECT_NE(f.system.out.find("runplan: the finished index C:\\idx\\ holds each of its 30 "
                              "documents once: 30 of the merged groups, 0 added and 0 deleted by "
                              "the final run"),
            std::string::npos)
      << f.system.out;
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--check"}), 0) << f.system.out;
  f.fs.HoldElsewhere("C:\\idx\\runplan.lock", "process 7, started 2026-12-15 04:00:00\r\n");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--check"}), 2) << "not while a run writes the index";
}

// The final run is held to its index in every form of the final lines.
TEST(RunplanProof, TheFinalRunIsJudgedByItsIndexAlways) {
  {
    SCOPED_TRACE("a final run without a log: its exit code alone said done");
    MergeRun f(2);
    std::string script = f.fs.Content("C:\\idx\\cm.bat");
    script.replace(script.find(" 1>99mknmz.log 2>99mknmz.err"),
                   std::string(" 1>99mknmz.log 2>99mknmz.err").size(), "");
    f.fs.AddFile("C:\\idx\\cm.bat", script);
    f.finalLoses = 3;
    EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 1) << f.system.out;
    EXPECT_EQ(f.VerdictOf("final lines").why, Verdict::Why::kLostDocuments);
  }
  {
    SCOPED_TRACE("the merged index cannot be counted: the document checks stay on");
    MergeRun f(0);  // the final run updates the index that the folder holds
    f.AddIndex("C:\\idx");
    f.fs.FileNode("C:\\idx\\NMZ.t").content += "x";
    f.finalLoses = 10;
    EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 1) << f.system.out;
    EXPECT_EQ(f.VerdictOf("final lines").why, Verdict::Why::kNotCounted);
    EXPECT_NE(f.system.out.find("runplan: the documents of the index in C:\\idx\\ cannot be "
                                "counted"),
              std::string::npos)
        << f.system.out;
  }
  {
    SCOPED_TRACE("added and deleted as its log says");
    MergeRun f(2);
    f.finalAdds = 4;
    f.finalDeletes = 3;
    EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
    EXPECT_EQ(f.Documents("C:\\idx"), 21);
  }
}

// A Ctrl+C in the final mknmz can leave its temporary files without its lock: before any job,
// Namazu's leftovers in the folder it writes are removed and named.
TEST(RunplanProof, NamazusLeftoversGoBeforeEveryJob) {
  MergeRun f(2);
  for (const char* name : {"NMZ.r.tmp", "NMZ.t.tmp", "NMZ.field.uri.tmp"})
    f.fs.AddFile(std::string("C:\\idx\\") + name, "of a stopped run");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
  auto removed = f.recorder.Said<runner::said::RemovedLeftovers>();
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].folder, "C:\\idx\\");
  EXPECT_EQ(removed[0].names, (Lines{"NMZ.r.tmp", "NMZ.t.tmp", "NMZ.field.uri.tmp"}));
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\NMZ.r.tmp"));

  IndexRun g(IndexScript({1}));
  g.fs.AddFile(Group(1) + "\\NMZ.lock", "");
  g.fs.AddFile(Group(1) + "\\NMZ.i.tmp", "");
  g.fs.AddFile(Group(1) + ".log", "");
  EXPECT_EQ(g.Run({kScript, "--resume"}), 0) << g.system.out;
  EXPECT_FALSE(g.fs.Exists(Group(1) + "\\NMZ.lock"));
}

// ---- what the run says of its own failures ----

// A group folder whose listing fails for another reason than being gone (rights changed, a
// share's hiccup) fails the group, and its index stays for the merge.
TEST(RunplanRefresh, AFolderThatCannotBeListedFailsItsGroupAndKeepsItsIndex) {
  IndexRun f(IndexScript({1, 2, 3}));
  AddSources(f, {1, 2, 3});
  EXPECT_EQ(f.Run({kScript}), 0);
  f.fs.SetUnsearchable("D:\\src\\2");
  f.fs.RemoveTree("D:\\src\\3");
  f.starts.clear();
  EXPECT_EQ(f.Run({kScript, "--refresh"}), 1) << f.system.out;
  EXPECT_TRUE(f.starts.empty());
  const Verdict verdict = f.VerdictOf("1_0002");
  EXPECT_EQ(verdict.why, Verdict::Why::kFolderNotRead);
  EXPECT_TRUE(f.HasIndex(Group(2))) << "its documents stay in the merge";
  EXPECT_FALSE(f.fs.Exists(Group(2) + ".old1"));
  EXPECT_NE(f.system.out.find("runplan: 1_0002: its folder cannot be listed (Access denied: "
                              "D:\\src\\2\\)"),
            std::string::npos)
      << f.system.out;
  EXPECT_EQ(f.VerdictOf("1_0003").why, Verdict::Why::kGone) << "gone: its parent lists";
}

// cmd runs a script anywhere, its paths being absolute; runplan keeps its record, lock and the
// checkers' all.log in the script's folder, so a copy elsewhere is refused with where it belongs.
TEST(Runplan, AScriptRunWhereItDoesNotLieIsRefused) {
  MergeRun f(2);
  f.WriteScript(kScript, IndexScript({1, 2}));
  f.fs.AddFolder("D:\\copies");
  for (const char* name : {"ci.bat", "cm.bat"}) {
    SCOPED_TRACE(name);
    const std::string copy = std::string("D:\\copies\\") + name;
    f.fs.AddFile(copy, f.fs.Content(std::string("C:\\idx\\") + name));
    EXPECT_EQ(f.Run({copy}), 2);
    EXPECT_NE(f.system.err.find("runplan: " + copy +
                                " writes into C:\\idx\\, not into its own "
                                "folder D:\\copies\\: run the script that lies in C:\\idx\\ "
                                "(runplan C:\\idx\\" +
                                name + ")"),
              std::string::npos)
        << f.system.err;
    EXPECT_TRUE(f.starts.empty());
  }
}

// cmd's "not recognised" for mknmz or nmzmerge is said as such, not as a failed index.
TEST(Runplan, AProgramNotFoundIsNamedSo) {
  // 'mknmz' を内部または外部コマンド、バッチ スクリプトとして認識できません。
  const std::string wine =
      "'mknmz' \x82\xF0\x93\xE0\x95\x94\x82\xDC\x82\xBD\x82\xCD\x8A\x4F\x95\x94\x83\x52\x83\x7D\x83"
      "\x93\x83\x68\x81\x41\x83\x6F\x83\x62\x83\x60 "
      "\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x82\xC6\x82\xB5\x82\xC4\x94\x46\x8E\xAF\x82\xC5\x82"
      "\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
  IndexRun f(IndexScript({1, 2}));
  f.statusOf = {{"1_0002", 3}};
  f.errorsOf = {{"1_0002", wine + "\r\n"}};
  EXPECT_EQ(f.Run({kScript}), 1);
  EXPECT_EQ(f.VerdictOf("1_0002").why, Verdict::Why::kProgramNotFound);
  EXPECT_NE(f.system.out.find("runplan: 1_0002: the program was not found (" + wine +
                              "): check the PATH"),
            std::string::npos)
      << f.system.out;

  MergeRun m(2);
  m.fs.Remove(Group(2) + "\\NMZ.t");
  m.outputOf = {{"2_0001",
                 "'nmzmerge' is not recognized as an internal or external command,\r\n"
                 "operable program or batch file.\r\n"}};
  EXPECT_EQ(m.Run({"C:\\idx\\cm.bat"}), 1);
  EXPECT_EQ(m.VerdictOf("round 2 2_0001").why, Verdict::Why::kProgramNotFound);
}

// ---- the stored files ----

TEST(RunplanStored, WhatIsPutInPlaceIsFlushedAndCompactionLosesNoRun) {
  IndexRun f(IndexScript({1, 2}));
  AddSources(f, {1, 2});
  EXPECT_EQ(f.Run({kScript}), 0);
  for (int run = 0; run < 12; ++run) {
    f.fs.AddFile("D:\\src\\1\\f" + std::to_string(run + 10), "changed");
    EXPECT_EQ(f.Run({kScript, "--refresh"}), 0) << f.system.out;
  }
  EXPECT_GT(f.fs.Uses(Op::kReplace), 12);
  EXPECT_EQ(f.fs.unflushedReplaces, 0);

  // The compaction after the closing report fails: the run stays done, the record as it was.
  for (int run = 0; run < 20; ++run) {
    f.fs.AddFile("D:\\src\\1\\g" + std::to_string(run), "changed");
    f.fs.onUse = [&](Op op, const std::string& path) {
      if (op == Op::kReplace && path == "C:\\idx\\runplan.record") f.fs.FailNth(Op::kReplace, 1);
    };
    EXPECT_EQ(f.Run({kScript, "--refresh"}), 0) << f.system.out;
    f.fs.onUse = nullptr;
    if (!f.recorder.Said<runner::said::RecordNotCompacted>().empty()) break;
  }
  ASSERT_EQ(f.recorder.Said<runner::said::RecordNotCompacted>().size(), 1u);
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\runplan.record.tmp"));
  f.starts.clear();
  EXPECT_EQ(f.Run({kScript, "--refresh"}), 0);
  EXPECT_TRUE(f.starts.empty()) << "the record kept every run";
}

// A state waiting from an earlier run tells nothing of what a group was built from now.
TEST(RunplanStored, AStaleWaitingStateIsNeverKept) {
  IndexRun f(IndexScript({1}));
  AddSources(f, {1});
  EXPECT_EQ(f.Run({kScript}), 0);
  const std::string stale = "5\t1\tf0\n";
  f.fs.AddFile("C:\\idx\\runplan.state\\1_0001.new", stale);
  f.fs.RemoveTree("D:\\src\\1");  // no state taken, the group runs again
  EXPECT_EQ(f.Run({kScript, "--restart"}), 0) << f.system.out;
  EXPECT_NE(f.fs.Content("C:\\idx\\runplan.state\\1_0001"), stale);
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\runplan.state\\1_0001.new"));
}

// ---- refresh: the finished index updated in place ----

using Why = runner::said::NoFinishedIndex::Why;
using Then = runner::said::Compaction::Then;

// Five groups merged and the final run done once: a finished index of 50 documents.
struct FinishedIndex : MergeRun {
  FinishedIndex() : MergeRun(5) {
    fs.AddFolder("D:\\src");
    EXPECT_EQ(Run({"C:\\idx\\cm.bat"}), 0) << system.out;
    starts.clear();
  }
  // The contents of every group and result folder.
  std::string Folders() const {
    std::string all;
    for (const std::string name : {"1_0001", "1_0003", "1_0005", "2_0001", "3_0002", "4_0001"})
      all += fs.Content(kIndex + name + "\\NMZ.t") + fs.Content(kIndex + name + "\\NMZ.r");
    return all;
  }
  void CompactFrom(const std::string& percent) {
    fs.AddFile("C:\\tools\\namazu.ini", "[" + std::string(common::texts::kSectionResult) + "]\r\n" +
                                            std::string(common::texts::kCompactionShare) + "=" +
                                            percent + "\r\n");
  }
};

// Whichever script is named, the refresh is the final run's update alone: no group, no merge, no
// copy of a merge result over the index, which keeps its documents but for those the update
// deleted, marked as Namazu marks them.
TEST(RunplanRefresh, UpdatesTheFinishedIndexInPlace) {
  FinishedIndex f;
  f.WriteScript(kScript, IndexScript({1, 2, 3, 4, 5}));
  const std::string folders = f.Folders();
  f.finalAdds = 3;
  f.finalDeletes = 2;
  for (const std::string& script : {std::string("C:\\idx\\cm.bat"), kScript}) {
    SCOPED_TRACE(script);
    f.starts.clear();
    EXPECT_EQ(f.Run({script, "--refresh"}), 0) << f.system.out;
    ASSERT_EQ(f.Started(), Lines{"idx"});
    for (const std::string& line : f.starts[0].lines)
      EXPECT_EQ(line.find("xcopy"), std::string::npos) << line;
    EXPECT_EQ(f.Folders(), folders) << "no group or result folder touched";
    EXPECT_EQ(f.recorder.Said<runner::said::Updating>().size(), 1u);
    EXPECT_EQ(f.VerdictOf("final lines").is, Verdict::Is::kDone);
    EXPECT_EQ(f.Documents("C:\\idx"), 51);
    if (f.finalDeletes > 0) {
      EXPECT_EQ(testing_support::FakeJobRunner::Marked(f.fs, "C:\\idx"), 2);
    }
    f.finalAdds = f.finalDeletes = 0;
  }
  EXPECT_NE(f.system.out.find("runplan: refresh: the finished index (51 documents) is updated in "
                              "place; no group and no merge runs"),
            std::string::npos)
      << f.system.out;
  // The groups no longer tell what the index holds; --check proves it by its own rules.
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--check"}), 0) << f.system.out;
  EXPECT_NE(f.system.out.find("runplan: the finished index C:\\idx\\ holds each of its 51 "
                              "documents once, NMZ.t counting as many (updated in place: not "
                              "compared with the groups)"),
            std::string::npos)
      << f.system.out;
}

// Where the update cannot serve, the refresh takes the path of a rebuild by itself and says why.
TEST(RunplanRefresh, WithoutAFinishedIndexTheGroupsAndMergesBuildIt) {
  struct Case {
    const char* name;
    std::function<void(RunplanFixture&)> spoil;
    std::string script;
    Why why;
    Lines started;
  };
  const Lines all = {"2_0001", "2_0002", "2_0003", "3_0001", "3_0002", "4_0001", "idx"};
  const Case cases[] = {
      {"never finished", [](RunplanFixture& f) { f.fs.Remove("C:\\idx\\runplan.record"); },
       "C:\\idx\\cm.bat", Why::kNeverFinished, all},
      // The merges stand: the rebuild copies the last one in and runs the final lines.
      {"no whole index",
       [](RunplanFixture& f) { f.fs.Remove("C:\\idx\\NMZ.t"); },
       "C:\\idx\\cm.bat",
       Why::kNotWhole,
       {"idx"}},
      {"no final run",
       [](RunplanFixture& f) {
         std::string text = f.fs.Content("C:\\idx\\cm.bat");
         f.fs.AddFile("C:\\idx\\cm.bat", text.substr(0, text.find("cmd /c mknmz")));
       },
       "C:\\idx\\cm.bat",
       Why::kNoFinalRun,
       {"idx"}},
      {"no cm.bat beside ci.bat",
       [](RunplanFixture& f) {
         f.fs.Remove("C:\\idx\\cm.bat");
         f.WriteScript(kScript, IndexScript({6}));
         AddSources(f, {6});
       },
       kScript,
       Why::kNoMergeScript,
       {"1_0006"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinishedIndex f;
    c.spoil(f);
    EXPECT_EQ(f.Run({c.script, "--refresh", "-j", "1"}), 0) << f.system.out;
    const auto none = f.recorder.Said<runner::said::NoFinishedIndex>();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].why, c.why);
    EXPECT_EQ(f.Started(), c.started);
    EXPECT_TRUE(f.recorder.Said<runner::said::Updating>().empty());
  }
}

// A source folder out of reach (a share offline) would have the update delete every document.
TEST(RunplanRefresh, ASourceFolderOutOfReachChangesNothing) {
  FinishedIndex f;
  f.fs.RemoveTree("D:\\src");
  const std::string index = f.fs.Content("C:\\idx\\NMZ.t");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--refresh"}), 1);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_EQ(f.fs.Content("C:\\idx\\NMZ.t"), index);
  EXPECT_EQ(f.recorder.Said<runner::said::SourceGone>().size(), 1u);
}

// gcnmz runs after the update when the entries marked deleted at the refresh's start reach the
// share of the run record's key (10 % without one), and on demand; 0 turns it off.
TEST(RunplanRefresh, CompactsWhenTheMarkedEntriesReachTheirShare) {
  struct Case {
    int marked;         // of 50 documents
    const char* share;  // the key's value; nullptr: no key
    Lines extra;        // more arguments
    Then then;
  };
  const Case cases[] = {
      {0, nullptr, {"--refresh"}, Then::kWaits},
      {5, nullptr, {"--refresh"}, Then::kWaits},
      {6, nullptr, {"--refresh"}, Then::kRuns},
      {3, "5", {"--refresh"}, Then::kRuns},
      {20, "0", {"--refresh"}, Then::kOff},
      {0, nullptr, {"--refresh", "--compact"}, Then::kAsked},
      {20, "0", {"--compact"}, Then::kAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.marked) + " marked, share " + (c.share ? c.share : "none"));
    FinishedIndex f;
    testing_support::FakeJobRunner::AddMarked(f.fs, "C:\\idx", c.marked);
    if (c.share) f.CompactFrom(c.share);
    Lines arguments = {"C:\\idx\\cm.bat"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(f.Run(arguments), 0) << f.system.out;
    const auto compaction = f.recorder.Said<runner::said::Compaction>();
    ASSERT_EQ(compaction.size(), 1u);
    EXPECT_EQ(compaction[0].then, c.then);
    EXPECT_EQ(compaction[0].marked, static_cast<std::uint64_t>(c.marked));
    const bool runs = c.then == Then::kRuns || c.then == Then::kAsked;
    const bool updates = c.extra.front() == "--refresh";
    Lines started;
    if (updates) started.push_back("idx");
    if (runs) started.push_back("gcnmz");
    EXPECT_EQ(f.Started(), started);
    EXPECT_EQ(f.Documents("C:\\idx"), 50);
    EXPECT_EQ(testing_support::FakeJobRunner::Marked(f.fs, "C:\\idx"), runs ? 0 : c.marked);
    if (runs) {
      const Lines gcnmz = {"cmd /c gcnmz -b -q \"C:\\idx\" 1>99gcnmz.log 2>99gcnmz.err"};
      EXPECT_EQ(f.starts.back().lines, gcnmz);
    }
  }
}

// gcnmz that ends well but leaves marked entries has not compacted: the refresh fails and says so.
TEST(RunplanRefresh, ACompactionThatLeavesMarkedEntriesFails) {
  FinishedIndex f;
  testing_support::FakeJobRunner::AddMarked(f.fs, "C:\\idx", 10);
  f.compactLeavesMarks = true;
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--refresh"}), 1);
  EXPECT_EQ(f.VerdictOf("compaction").why, Verdict::Why::kNotCompacted);
  EXPECT_NE(f.system.out.find("runplan: gcnmz left 10 entries marked deleted and 50 documents "
                              "where the index held 50; see C:\\idx\\99gcnmz.log and "
                              "C:\\idx\\99gcnmz.err"),
            std::string::npos)
      << f.system.out;
}

// An update holds every entry's name: past half the machine's memory it says so before it starts.
TEST(RunplanRefresh, AnUpdatePastHalfTheMemorySaysSoFirst) {
  for (std::uint64_t memory : {std::uint64_t{40} << 20, std::uint64_t{8} << 30}) {
    FinishedIndex f;
    f.processes.memory = memory;
    f.onStart = [&](const testing_support::FakeJobs::Started&) {
      EXPECT_EQ(f.recorder.Said<runner::said::UpdateMemory>().size(),
                memory < (1u << 30) ? 1u : 0u);
    };
    EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--refresh"}), 0) << f.system.out;
    ASSERT_EQ(f.starts.size(), 1u);
  }
  EXPECT_EQ(runner::UpdatePeak(1000000), 26004685u + 1291000000u);
}

TEST(RunplanRefresh, CompactionAloneNeedsAFinishedIndexAndGoesWithNoRebuild) {
  MergeRun f(2);
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--compact"}), 2);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--rebuild", "--compact"}), 2);
  EXPECT_NE(f.system.err.find("--compact goes alone or with --refresh"), std::string::npos);
}

// The same for a refresh in place that updates and compacts: every file operation made to fail
// once, after the build.
TEST(RunplanFaults, NoFileFailureOfARefreshInPlaceIsReportedAsSuccess) {
  const Op ops[] = {Op::kCreate, Op::kWrite,  Op::kClose,  Op::kOpenRead, Op::kRead,
                    Op::kSeek,   Op::kExists, Op::kRemove, Op::kMove,     Op::kLastWriteTime};
  auto prepare = [](FinishedIndex& f) {
    testing_support::FakeJobRunner::AddMarked(f.fs, "C:\\idx", 10);
    f.finalAdds = 2;
  };
  const Lines refresh = {"C:\\idx\\cm.bat", "--refresh"};
  FinishedIndex clean;
  prepare(clean);
  std::map<Op, int> before;
  for (Op op : ops) before[op] = clean.fs.Uses(op);
  ASSERT_EQ(clean.Run(refresh), 0) << clean.system.out;
  ASSERT_EQ(clean.Started(), (Lines{"idx", "gcnmz"}));
  int cases = 0;
  for (Op op : ops) {
    for (int n = 1; n <= clean.fs.Uses(op) - before[op]; ++n) {
      SCOPED_TRACE(std::to_string(static_cast<int>(op)) + " use " + std::to_string(n));
      FinishedIndex f;
      prepare(f);
      f.fs.FailNth(op, n);
      const int code = f.Run(refresh);
      ++cases;
      if (code == 0) {
        EXPECT_EQ(f.Documents("C:\\idx"), 52) << f.system.out;
        EXPECT_EQ(testing_support::FakeJobRunner::Marked(f.fs, "C:\\idx"), 0) << f.system.out;
      } else {
        EXPECT_NE(f.system.out + f.system.err, "");
      }
    }
  }
  EXPECT_GT(cases, 20);
}

// ---- a set of final indexes ----

// The ceiling in the settings file beside the programs, as a user sets it by hand.
void CeilingBesidePrograms(RunplanFixture& f, int bytes) {
  f.fs.AddFile(f.system.programDirectory + "namazu.ini",
               "[" + std::string(common::texts::kSectionLimits) + "]\r\n" +
                   std::string(common::texts::kIndexFileCeiling) + "=" + std::to_string(bytes) +
                   "\r\n");
}

// `groups` groups of NMZ.w `bytes` each (400 unless given) under a ceiling of 1000 bytes, which
// the run record beside both programs holds: Fuselor makes a set of parts, runplan judges them.
struct SetRun : RunplanFixture {
  explicit SetRun(int groups, std::uint64_t bytes = 400) {
    std::vector<int> numbers;
    for (int number = 1; number <= groups; ++number) {
      AddIndex(Group(number));
      fs.AddSizedFile(Group(number) + "\\NMZ.w", bytes);
      numbers.push_back(number);
    }
    AddSources(*this, numbers);
    WriteScript(kScript, IndexScript(numbers));
    CeilingBesidePrograms(*this, 1000);
    common::RunRecord record{groups, "D:\\src\\", kIndex, 1000};
    common::WriteRunRecord(fs, system.programDirectory, {}, record);
    testing_support::RecordingObserver observer;
    merger::WriteMergeBatch(fs, "C:\\idx", record, observer);
    fs.SetLastWriteTime("C:\\idx\\cm.bat", {2026, 12, 15, 4, 0, 0, 0});
  }
};

TEST(RunplanSet, ThePartsRunSideBySideAfterTheRoundsEachIntoItsFolder) {
  SetRun f(4);
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "-j", "2"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), (Lines{"2_0001", "2_0002", "part01", "part02"}));
  EXPECT_EQ(StartTimes(f), (std::vector<long long>{0, 0, 1000, 1000}));
  EXPECT_EQ(f.Documents("C:\\idx\\part01"), 20);
  EXPECT_EQ(f.Documents("C:\\idx\\part02"), 20);
  EXPECT_FALSE(f.HasIndex("C:\\idx")) << "a set leaves no index in the index folder itself";
  // Each part proven to hold its own groups' documents, after the run and on demand.
  EXPECT_EQ(f.recorder.Said<runner::said::Proven>().size(), 2u);
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--check"}), 0) << f.system.out;
  f.fs.AddFile("C:\\idx\\part02\\NMZ.r", "/doc0\n");
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--check"}), 1) << f.system.out;
}

TEST(RunplanSet, APartPastTheCeilingFailsTheCheckOfItsIndex) {
  SetRun f(4);
  f.wordsOf["part02"] = 1001;
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 1) << f.system.out;
  EXPECT_NE(f.system.out.find("part02\\ holds a file past the ceiling of 1000 bytes"),
            std::string::npos)
      << f.system.out;
  EXPECT_NE(f.system.out.find("NMZ.w 1001"), std::string::npos) << f.system.out;

  // One index is held to the same ceiling.
  MergeRun one(2);
  CeilingBesidePrograms(one, 1000);
  one.wordsOf["idx"] = 5000;
  EXPECT_EQ(one.Run({"C:\\idx\\cm.bat"}), 1) << one.system.out;
  EXPECT_NE(one.system.out.find("NMZ.w 5000"), std::string::npos) << one.system.out;

  // A merge past it ends the rounds there.
  MergeRun merged(4);
  CeilingBesidePrograms(merged, 1000);
  merged.wordsOf["2_0002"] = 1200;
  EXPECT_EQ(merged.Run({"C:\\idx\\cm.bat"}), 1) << merged.system.out;
  EXPECT_EQ(merged.Started(), (Lines{"2_0001", "2_0002"}));
  EXPECT_NE(merged.system.out.find("holds a file past the ceiling of 1000 bytes: NMZ.w 1200"),
            std::string::npos)
      << merged.system.out;
}

TEST(RunplanSet, MoreThanOneSearchTakesIsRefusedBeforeTheFirstMerge) {
  SetRun f(65, 600);
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 2);
  EXPECT_TRUE(f.starts.empty());
  EXPECT_NE(f.system.err.find("makes a set of 65 indexes, more than the 64"), std::string::npos)
      << f.system.err;
  EXPECT_NE(f.system.err.find("split the source tree over several index folders"),
            std::string::npos);
}

TEST(RunplanSet, ARebuildOfOneGroupRunsOnlyItsPath) {
  SetRun f(4);
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--rebuild"}), 0) << f.system.out;
  EXPECT_TRUE(f.starts.empty());

  f.fs.clock.hour = 7;
  f.AddIndex(Group(3), 12);
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--rebuild"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), (Lines{"2_0002", "part02"}));
  EXPECT_EQ(f.Documents("C:\\idx\\part02"), 22);

  // A file of no group is the first part's.
  f.fs.AddFile("D:\\src\\top.txt", "outside every group");
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--rebuild"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Lines{"part01"});
}

// Each part is updated in place with its own list, one after the other: no group, no merge and no
// copy runs; each part is judged, proven and compacted on its own, and said to pass the memory.
TEST(RunplanSet, ARefreshUpdatesEachPartInPlaceWithItsOwnList) {
  SetRun f(4);
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
  const auto contents = [&f] {
    std::string all;
    for (const char* name : {"1_0001", "1_0002", "1_0003", "1_0004", "2_0001", "2_0002"})
      all += f.fs.Content(kIndex + name + "\\NMZ.r") + f.fs.Content(kIndex + name + "\\NMZ.t");
    return all;
  };
  const std::string folders = contents();
  testing_support::FakeJobRunner::AddMarked(f.fs, "C:\\idx\\part01", 5);  // 20 %: compacted
  f.finalAdds = 2;
  f.finalDeletes = 1;
  f.processes.memory = std::uint64_t{40} << 20;
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--refresh"}), 0) << f.system.out;
  EXPECT_TRUE(f.recorder.Said<runner::said::NoFinishedIndex>().empty());
  ASSERT_EQ(f.Started(), (Lines{"part01", "gcnmz", "part02"}));
  EXPECT_EQ(f.starts[0].lines.back(),
            "cmd /c mknmz -U -s -O C:\\idx\\part01\\ -F C:\\idx\\part01.targets "
            "1>99mknmz.log 2>99mknmz.err");
  EXPECT_EQ(f.starts[1].lines,
            Lines{"cmd /c gcnmz -b -q \"C:\\idx\\part01\" 1>99gcnmz.log 2>99gcnmz.err"});
  for (const auto& start : f.starts)
    for (const std::string& line : start.lines) EXPECT_EQ(line.find("xcopy"), std::string::npos);
  EXPECT_EQ(contents(), folders) << "no group or result folder touched";
  EXPECT_EQ(f.Documents("C:\\idx\\part01"), 21);
  EXPECT_EQ(testing_support::FakeJobRunner::Marked(f.fs, "C:\\idx\\part01"), 0);
  EXPECT_EQ(f.Documents("C:\\idx\\part02"), 21);
  EXPECT_EQ(testing_support::FakeJobRunner::Marked(f.fs, "C:\\idx\\part02"), 1);
  EXPECT_EQ(f.recorder.Said<runner::said::Updating>().size(), 2u);
  EXPECT_EQ(f.recorder.Said<runner::said::UpdateMemory>().size(), 2u);
  const auto compaction = f.recorder.Said<runner::said::Compaction>();
  ASSERT_EQ(compaction.size(), 2u);
  EXPECT_EQ(compaction[0].then, Then::kRuns);
  EXPECT_EQ(compaction[1].then, Then::kWaits);
  const auto proven = f.recorder.Said<runner::said::Proven>();
  ASSERT_EQ(proven.size(), 2u);
  EXPECT_EQ(proven[1].index, "C:\\idx\\part02\\");
  EXPECT_TRUE(proven[0].proof->Holds() && proven[1].proof->Holds());
  EXPECT_FALSE(f.HasIndex("C:\\idx")) << "nothing merged into the index folder";
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--check"}), 0) << f.system.out;

  // A part that lost a document its update did not delete fails, and no later part runs.
  f.finalAdds = f.finalDeletes = 0;
  f.finalLoses = 1;
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--refresh"}), 1) << f.system.out;
  EXPECT_EQ(f.Started(), Lines{"part01"});
}

// A part that is not a finished index has the whole set refreshed by its groups and merges.
TEST(RunplanSet, APartWithoutAFinishedIndexTakesTheGroupsPath) {
  SetRun f(4);
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat"}), 0) << f.system.out;
  f.fs.Remove("C:\\idx\\part02\\NMZ.t");
  f.starts.clear();
  EXPECT_EQ(f.Run({"C:\\idx\\cm.bat", "--refresh"}), 0) << f.system.out;
  const auto none = f.recorder.Said<runner::said::NoFinishedIndex>();
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].why, Why::kNotWhole);
  EXPECT_EQ(none[0].where, "C:\\idx\\part02\\");
  EXPECT_EQ(f.Started(), Lines{"part02"});
  EXPECT_TRUE(f.recorder.Said<runner::said::Updating>().empty());
  EXPECT_EQ(f.Documents("C:\\idx\\part02"), 20);
}

// Every use of every file operation of a run made to fail once, for each way of running the
// scripts: the run never reports success for work that was not done, no failure escapes as a
// crash, and a clean run after it ends done with every group whole and the index proven.
TEST(RunplanFaults, AfterAnyFileFailureACleanRunEndsDoneWithEveryGroupWhole) {
  const Op ops[] = {Op::kListFolder, Op::kNextEntry,  Op::kMakeFolders,   Op::kCreate,
                    Op::kAppend,     Op::kOpenRead,   Op::kRead,          Op::kWrite,
                    Op::kClose,      Op::kSize,       Op::kExists,        Op::kRemove,
                    Op::kReplace,    Op::kMove,       Op::kLastWriteTime, Op::kSeek,
                    Op::kHold,       Op::kDeleteTree, Op::kFlush};
  const std::string cm = "C:\\idx\\cm.bat";
  auto groups = [](RunplanFixture& f) {
    f.fs.AddFolder("C:\\idx");
    f.WriteScript(kScript, IndexScript({1, 2, 3}));
    AddSources(f, {1, 2, 3});
  };
  auto merges = [&](RunplanFixture& f) {
    groups(f);
    ASSERT_EQ(f.Run({kScript}), 0);
    testing_support::RecordingObserver observer;
    merger::WriteMergeBatch(f.fs, "C:\\idx", {3, "D:\\src\\", "C:\\idx\\"}, observer);
  };
  struct Scenario {
    const char* what;
    std::function<void(RunplanFixture&)> prepare;
    Lines run;    // the run whose file operations fail
    Lines again;  // the clean run after it
  };
  const Scenario scenarios[] = {
      {"ci.bat", groups, {kScript}, {kScript, "--resume"}},
      {"ci.bat --resume",
       [&](RunplanFixture& f) {
         groups(f);
         f.fs.AddFile("C:\\idx\\all.log", Group(2) + ".log,3, 4.63711700000000E+0004\r\n");
         f.fs.AddFolder(Group(2));
       },
       {kScript, "--resume"},
       {kScript, "--resume"}},
      {"ci.bat --rebuild",
       [&](RunplanFixture& f) {
         groups(f);
         ASSERT_EQ(f.Run({kScript}), 0);
         f.fs.AddFile("D:\\src\\2\\added.txt", "new");
         f.fs.RemoveTree("D:\\src\\3");
       },
       {kScript, "--rebuild"},
       {kScript, "--rebuild"}},
      {"cm.bat", merges, {cm}, {cm}},
      {"cm.bat --rebuild",
       [&](RunplanFixture& f) {
         merges(f);
         ASSERT_EQ(f.Run({cm}), 0);
         f.fs.clock.hour = 7;
         f.AddIndex(Group(3), 12);
         f.fs.AddFile("D:\\src\\outside.txt", "of no group");
       },
       {cm, "--rebuild"},
       {cm, "--rebuild"}},
  };
  int cases = 0;
  for (const Scenario& scenario : scenarios) {
    RunplanFixture clean;
    scenario.prepare(clean);
    std::map<Op, int> before;
    for (Op op : ops) before[op] = clean.fs.Uses(op);
    ASSERT_EQ(clean.Run(scenario.run), 0) << scenario.what << clean.system.out;
    const bool merging = scenario.run[0] == cm;
    for (Op op : ops) {
      for (int n = 1; n <= clean.fs.Uses(op) - before[op]; ++n) {
        SCOPED_TRACE(std::string(scenario.what) + ": operation " +
                     std::to_string(static_cast<int>(op)) + " use " + std::to_string(n));
        RunplanFixture f;
        scenario.prepare(f);
        f.fs.FailNth(op, n);
        const int code = f.Run(scenario.run);
        ++cases;
        if (code != 0) {
          EXPECT_NE(f.system.out + f.system.err, "");
        }
        if (code == 0 || code == 3) {
          for (int number = 1; number <= 3; ++number)
            EXPECT_TRUE(f.HasIndex(Group(number)) ||
                        !f.fs.Exists("D:\\src\\" + std::to_string(number)))
                << f.system.out;
        }
        f.starts.clear();
        const int again = f.Run(scenario.again);
        EXPECT_EQ(again, 0) << f.system.out << f.system.err;
        for (int number = 1; number <= 3; ++number)
          if (f.fs.Exists("D:\\src\\" + std::to_string(number))) {
            EXPECT_TRUE(f.HasIndex(Group(number))) << Group(number) << "\n" << f.system.out;
          }
        if (merging) {
          EXPECT_EQ(f.Run({cm, "--check"}), 0) << f.system.out;
        }
      }
    }
  }
  EXPECT_GT(cases, 500);
  RecordProperty("fault_points", cases);
}

// The three lines of a packed group, whose targets its list names.
Lines ListedGroupLines(int number) {
  const std::string g = Group(number);
  return {"mkdir " + g,
          "cmd /c mknmz -U -O " + g + " -F " + g + ".targets 1>" + g + ".log 2>" + g + ".err",
          "C:\\tools\\verdictor " + g + ".log " + g + ".err all.log"};
}

// Two packed groups over D:\src\: group 1 lists the folder a\ whole, group 2 the folder b\ and
// two files of the folder cut\ (the planner's form: folders with their trailing backslash).
struct ListedRun : RunplanFixture {
  ListedRun() {
    fs.AddFolder("C:\\idx");
    Lines script = ListedGroupLines(1);
    const Lines two = ListedGroupLines(2);
    script.insert(script.end(), two.begin(), two.end());
    WriteScript(kScript, script);
    for (int i = 0; i < 3; ++i) fs.AddFile("D:\\src\\a\\f" + std::to_string(i), "aaaa");
    fs.AddFile("D:\\src\\b\\f0", "b");
    fs.AddFile("D:\\src\\cut\\x1", "xxxxxxxxxx");
    fs.AddFile("D:\\src\\cut\\x2", "xxxxxxxxxx");
    fs.AddFile(Group(1) + ".targets", "D:\\src\\a\\\r\n");
    fs.AddFile(Group(2) + ".targets", "D:\\src\\b\\\r\nD:\\src\\cut\\x1\r\nD:\\src\\cut\\x2\r\n");
  }
};

// A packed group is what its targets are: their bytes put it first, a change in a listed folder
// or to a listed file runs it again, a file added beside the listed ones (no group's) does not,
// and the same lines over another list are another group.
TEST(RunplanListed, AGroupOfListedTargetsIsBuiltFromItsTargets) {
  ListedRun f;
  EXPECT_EQ(f.Run({kScript, "-j", "1"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({2, 1})) << "21 bytes of targets before 12";
  f.starts.clear();
  f.fs.AddFile("D:\\src\\cut\\added", "no group's");
  EXPECT_EQ(f.Run({kScript, "--rebuild"}), 0) << f.system.out;
  EXPECT_TRUE(f.starts.empty()) << "a file beside the listed ones belongs to no group";

  f.fs.AddFile("D:\\src\\a\\new", "in a listed folder");
  f.fs.AddFile("D:\\src\\cut\\x2", "rewritten");
  EXPECT_EQ(f.Run({kScript, "--rebuild"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({1, 2})) << "30 bytes of targets now before 20";

  // Planned anew: the same lines, group 1 over other targets.
  f.fs.AddFile(Group(1) + ".targets", "D:\\src\\b\\\r\n");
  f.starts.clear();
  EXPECT_EQ(f.Run({kScript, "--resume"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({1}));
  EXPECT_EQ(f.VerdictOf("1_0002").why, Verdict::Why::kDoneBefore);
}

// A group whose indexer ended normally but registered no document (every file skipped) is done
// with nothing to merge, counted on a row of its own; a resume leaves it alone. Only a log that
// does not show a normal end fails it.
TEST(RunplanListed, AGroupThatRegisteredNoDocumentIsDone) {
  IndexRun f(IndexScript({1, 2, 3}));
  f.noDocuments = {"1_0002", "1_0003"};
  f.statusOf = {{"1_0003", 3}};
  EXPECT_EQ(f.Run({kScript}), 1) << f.system.out;
  const Verdict verdict = f.VerdictOf("1_0002");
  EXPECT_TRUE(verdict.Done());
  EXPECT_TRUE(verdict.noDocuments);
  EXPECT_FALSE(f.HasIndex(Group(2)));
  EXPECT_FALSE(f.VerdictOf("1_0003").Done()) << "a run that did not end normally";
  EXPECT_NE(f.system.out.find("  no document registered (not merged) (status 0)  1\r\n"),
            std::string::npos)
      << f.system.out;

  f.starts.clear();
  f.statusOf.clear();
  f.noDocuments = {"1_0003"};
  EXPECT_EQ(f.Run({kScript, "--resume"}), 0) << f.system.out;
  EXPECT_EQ(f.Started(), Names({3}));
  EXPECT_EQ(f.VerdictOf("1_0002").why, Verdict::Why::kDoneBefore);
  EXPECT_TRUE(f.VerdictOf("1_0002").noDocuments);
}

}  // namespace
