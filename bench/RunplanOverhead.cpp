// runplan's own cost per job: a ci.bat of N groups (or its cm.bat) run through runplan with the
// tests' fake job runner, which acts on each job in memory at once, so what is timed is runplan
// alone (reading the script, the walks of the group folders, the lanes, the verdicts, the
// record, the report). Prints the time per job; run it under /usr/bin/time -v for the peak
// memory.
//
//   runplan_overhead GROUPS [ci|cm] [disk]   (disk: only the fake disk and the script, for the
//                                           memory they take without runplan)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/IndexFolder.h"
#include "common/IndexScript.h"
#include "common/MergeScript.h"
#include "merger/PlanMerge.h"
#include "runner/RunPlan.h"
#include "tests/support/FakeJobRunner.h"
#include "tests/support/FakeProcesses.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: runplan_overhead GROUPS [ci|cm]\n");
    return 2;
  }
  const long groups = std::atol(argv[1]);
  const bool merge = argc > 2 && std::string(argv[2]) == "cm";
  testing_support::MemoryFileSystem fs;
  testing_support::FakeSystem system;
  testing_support::FakeProcesses processes(fs);
  testing_support::FakeJobs jobs;
  jobs.keepLines = false;
  const std::string index = "C:\\idx\\";
  fs.AddFolder(index);
  std::string script;
  if (!merge) {
    std::vector<common::IndexGroup> planned;
    for (long n = 1; n <= groups; ++n) {
      const std::string source = "D:\\src\\g" + std::to_string(n) + "\\";
      fs.AddFile(source + "a.txt", "x");
      planned.push_back(common::PlannedGroup(index, n, source, "C:\\tools\\"));
    }
    for (const std::string& line : common::IndexScriptLines(planned)) script += line + "\r\n";
  } else {
    for (long n = 1; n <= groups; ++n)
      testing_support::FakeJobRunner::AddIndex(fs, index + common::GroupFolderName(1, n), 1);
    common::RunRecord record{static_cast<std::int32_t>(groups), "D:\\src\\", index};
    for (const std::string& line : common::MergeScriptLines(merger::PlanMerge(fs, index, record)))
      script += line + "\r\n";
  }
  const std::string name = merge ? "cm.bat" : "ci.bat";
  fs.AddFile(index + name, script);
  system.arguments = {index + name, "-j", "4"};
  if (argc > 3 && std::string(argv[3]) == "disk") return 0;
  const auto start = std::chrono::steady_clock::now();
  const int code =
      runner::RunPlan(fs, system, processes, [&](const std::string&, const std::string&) {
        return std::make_unique<testing_support::FakeJobRunner>(jobs, fs, index);
      });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s of %ld groups: %zu jobs in %.3f s, %.3f ms a job (exit code %d)\n", name.c_str(),
              groups, jobs.starts.size(), seconds,
              1000.0 * seconds / static_cast<double>(jobs.starts.size() ? jobs.starts.size() : 1),
              code);
  return code == 0 ? 0 : 1;
}
