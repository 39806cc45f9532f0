#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/IndexScript.h"
#include "runner/jobs/ReadJobs.h"

namespace {

// Any script: the jobs take lines of the script in their order, each line at most once, and
// every job belongs to exactly one stage.
void SplitsAnyScript(std::string_view bytes) {
  runner::JobList list;
  try {
    list = runner::ReadJobs(bytes, "C:\\idx\\", "ci.bat");
  } catch (const runner::ScriptError&) {
    return;
  }
  const std::vector<std::string> lines = common::ScriptLines(bytes);
  std::vector<int> used(lines.size(), 0);
  for (const runner::Job& job : list.jobs) {
    if (job.firstLine == 0 || job.firstLine > lines.size()) __builtin_trap();
    std::size_t at = job.firstLine - 1;
    for (const std::string& line : job.lines) {
      while (at < lines.size() && (lines[at] != line || used[at] > 0)) ++at;
      if (at == lines.size()) __builtin_trap();
      ++used[at];
    }
  }
  std::vector<int> staged(list.jobs.size(), 0);
  for (const auto& stage : list.stages)
    for (std::size_t job : stage) ++staged.at(job);
  for (int count : staged)
    if (count != 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SplitsAnyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
