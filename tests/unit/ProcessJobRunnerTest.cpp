#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Error.h"
#include "runner/ProcessJobRunner.h"
#include "tests/support/FakeProcesses.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Files of ours left in the script's folder.
Lines JobFiles(const testing_support::MemoryFileSystem& fs) {
  Lines left;
  for (const std::string& name : fs.Children("C:\\idx"))
    if (name.find(".runplan-") != std::string::npos) left.push_back(name);
  return left;
}

struct RunnerFixture {
  testing_support::MemoryFileSystem fs;
  testing_support::FakeProcesses processes{fs};
  runner::ProcessJobRunner jobs{fs, processes, processes.interpreter, "C:\\idx\\ci.bat"};

  RunnerFixture() { fs.AddFolder("C:\\idx"); }

  static runner::Job Lines(const ::Lines& lines) {
    runner::Job job;
    job.lines = lines;
    return job;
  }
};

// Each job's lines run as a batch file of their own, beside the script and in its folder, and
// what the job wrote comes back once it has ended; its files go.
TEST(ProcessJobRunner, RunsAJobsLinesInTheScriptsFolderAndHandsBackItsOutput) {
  RunnerFixture f;
  f.processes.behaviour = [](const testing_support::FakeProcesses::Started&) {
    return testing_support::FakeProcesses::Run{2s, 3, "made it\r\n", {}};
  };
  f.jobs.Start(0, RunnerFixture::Lines({"mkdir a", "echo 100%% done"}));
  ASSERT_EQ(f.processes.starts.size(), 1u);
  const auto& started = f.processes.starts[0];
  EXPECT_EQ(started.arguments, (Lines{f.processes.interpreter, "/d", "/c", ".\\ci.runplan-1.bat"}));
  EXPECT_EQ(started.folder, "C:\\idx\\");
  EXPECT_EQ(started.lines, (Lines{"mkdir a", "echo 100%% done"}));
  EXPECT_EQ(f.fs.Content("C:\\idx\\ci.runplan-1.bat"),
            "@echo off\r\nmkdir a\r\necho 100%% done\r\n");
  EXPECT_EQ(f.jobs.Running(), 1u);

  EXPECT_EQ(f.jobs.Wait(1s), std::nullopt);
  const auto ended = f.jobs.Wait(10s);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->job, 0u);
  EXPECT_EQ(ended->code, 3u);
  EXPECT_FALSE(ended->stopped);
  EXPECT_EQ(ended->output, "made it\r\n");
  EXPECT_EQ(JobFiles(f.fs), Lines{});
}

TEST(ProcessJobRunner, AJobThatCannotStartLeavesNoFiles) {
  RunnerFixture f;
  f.processes.FailNthStart(1);
  EXPECT_THROW(f.jobs.Start(4, RunnerFixture::Lines({"echo x"})), platform::Error);
  EXPECT_EQ(f.jobs.Running(), 0u);
  EXPECT_EQ(JobFiles(f.fs), Lines{});
}

TEST(ProcessJobRunner, StoppedJobsEndAsStoppedAndLeaveNoFiles) {
  RunnerFixture f;
  f.jobs.Start(0, RunnerFixture::Lines({"echo a"}));
  f.jobs.Start(1, RunnerFixture::Lines({"echo b"}));
  f.jobs.StopAll();
  EXPECT_EQ(f.processes.stops.size(), 2u);
  std::vector<std::size_t> ended;
  while (const auto end = f.jobs.Wait(1s)) {
    EXPECT_TRUE(end->stopped);
    ended.push_back(end->job);
  }
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_EQ(JobFiles(f.fs), Lines{});
}

}  // namespace
