#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Error.h"
#include "runner/jobs/ProcessJobRunner.h"
#include "tests/support/FakeProcesses.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// runplan's own job files left in the script's folder.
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

  static runner::Job Job(const Lines& lines, const std::string& output = "C:\\idx\\1_0001.out") {
    runner::Job job;
    job.prelude = {"set PATH=C:\\namazu;%PATH%"};
    job.lines = lines;
    job.outputFile = output;
    return job;
  }
};

// Each job's lines run as a batch file of their own, beside the script and in its folder, after
// the lines of the script's start; what the job writes stays in its output file, and its last
// lines come back once it has ended.
TEST(ProcessJobRunner, RunsAJobsLinesInTheScriptsFolderAndKeepsItsOutput) {
  RunnerFixture f;
  std::string output;
  for (int i = 1; i <= 12; ++i) output += "line " + std::to_string(i) + "\r\n";
  f.processes.behaviour = [&](const testing_support::FakeProcesses::Started&) {
    return testing_support::FakeProcesses::Run{2s, 3, output, {}};
  };
  f.jobs.Start(0, RunnerFixture::Job({"mkdir a", "echo 100%% done"}));
  ASSERT_EQ(f.processes.starts.size(), 1u);
  const auto& started = f.processes.starts[0];
  EXPECT_EQ(started.arguments, (Lines{f.processes.interpreter, "/d", "/c", ".\\ci.runplan-1.bat"}));
  EXPECT_EQ(started.folder, "C:\\idx\\");
  EXPECT_EQ(started.outputFile, "C:\\idx\\1_0001.out");
  EXPECT_EQ(f.fs.Content("C:\\idx\\ci.runplan-1.bat"),
            "@echo off\r\nset PATH=C:\\namazu;%PATH%\r\nmkdir a\r\necho 100%% done\r\n");
  EXPECT_EQ(f.jobs.Running(), 1u);

  EXPECT_EQ(f.jobs.Wait(1s), std::nullopt);
  const auto ended = f.jobs.Wait(10s);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->job, 0u);
  EXPECT_EQ(ended->code, 3u);
  EXPECT_FALSE(ended->stopped);
  EXPECT_EQ(ended->output, output.substr(output.find("line 5\r\n"))) << "the last eight lines";
  EXPECT_EQ(f.fs.Content("C:\\idx\\1_0001.out"), output);
  EXPECT_EQ(JobFiles(f.fs), Lines{});
}

TEST(ProcessJobRunner, AJobThatCannotStartLeavesNoFiles) {
  RunnerFixture f;
  f.processes.FailNthStart(1);
  EXPECT_THROW(f.jobs.Start(4, RunnerFixture::Job({"echo x"})), platform::Error);
  EXPECT_EQ(f.jobs.Running(), 0u);
  EXPECT_EQ(JobFiles(f.fs), Lines{});
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\1_0001.out"));
}

TEST(ProcessJobRunner, StoppedJobsEndAsStoppedAndLeaveNoJobFiles) {
  RunnerFixture f;
  f.jobs.Start(0, RunnerFixture::Job({"echo a"}, "C:\\idx\\1_0001.out"));
  f.jobs.Start(1, RunnerFixture::Job({"echo b"}, "C:\\idx\\1_0002.out"));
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

// Only one run works in an index folder, so job files of the script's name are a killed run's.
TEST(ProcessJobRunner, RemovesTheJobFilesOfAKilledRun) {
  RunnerFixture f;
  for (const char* name : {"ci.runplan-3.bat", "ci.runplan-3.out", "cm.runplan-1.bat",
                           "ci.runplan-notes.txt", "1_0003.out"})
    f.fs.AddFile(std::string("C:\\idx\\") + name, "x");
  f.jobs.RemoveLeftovers();
  EXPECT_EQ(f.fs.Children("C:\\idx"),
            (Lines{"cm.runplan-1.bat", "ci.runplan-notes.txt", "1_0003.out"}));
}

}  // namespace
