#include "runner/jobs/ReadJobs.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "common/ScriptKind.h"
#include "common/ScriptLine.h"
#include "platform/PathText.h"

namespace runner {

namespace {

// Consecutive jobs that may run side by side share a stage; any other job is a stage alone.
void AddJob(JobList& list, Job job, bool sideBySide) {
  const bool joins =
      sideBySide && !list.stages.empty() && list.jobs[list.stages.back().back()].kind == job.kind;
  list.jobs.push_back(std::move(job));
  if (!joins) list.stages.emplace_back();
  list.stages.back().push_back(list.jobs.size() - 1);
}

}  // namespace

JobList IndexJobs(const common::IndexScript& script, const std::string& indexFolder) {
  JobList list;
  list.kind = BatchKind::kIndex;
  list.indexFolder = indexFolder;
  std::vector<std::string> prelude;
  for (const common::IndexScript::Part& part : script.parts) {
    if (!part.group && list.jobs.empty()) {
      prelude.insert(prelude.end(), part.lines.begin(), part.lines.end());
      continue;
    }
    Job job;
    job.kind = part.group ? Job::Kind::kGroup : Job::Kind::kLines;
    job.firstLine = part.firstLine;
    job.lines = part.lines;
    job.group = part.group;
    job.prelude = prelude;
    AddJob(list, std::move(job), part.group.has_value());
  }
  return list;
}

JobList MergeJobs(const common::MergeScript& script) {
  JobList list;
  list.kind = BatchKind::kMerge;
  list.indexFolder = script.indexFolder;
  std::map<int, std::vector<const common::MergeScript::Step*>> rounds;
  for (const common::MergeScript::Step& step : script.steps) rounds[step.round].push_back(&step);
  // The lines of the rest before the first step: they also run after it, among the rest.
  const common::MergeScript::Rest& rest = script.rest;
  const std::vector<std::string> prelude(
      rest.lines.begin(), rest.lines.begin() + static_cast<std::ptrdiff_t>(rest.leading));
  for (const auto& [round, steps] : rounds) {
    list.stages.emplace_back();
    for (const common::MergeScript::Step* step : steps) {
      Job job;
      job.kind = Job::Kind::kStep;
      job.firstLine = step->firstLine;
      job.lines = step->lines;
      job.step = step->step;
      job.round = round;
      job.prelude = prelude;
      list.jobs.push_back(std::move(job));
      list.stages.back().push_back(list.jobs.size() - 1);
    }
  }
  // A set's parts, side by side: each its own folder, list and run.
  for (const common::MergeScript::Rest& part : script.parts) {
    Job job;
    job.kind = Job::Kind::kFinal;
    job.firstLine = part.firstLine;
    job.lines = part.lines;
    job.prelude = prelude;
    job.rest = part;
    AddJob(list, std::move(job), true);
  }
  // Beside a set, the remarks around its parts are nothing to run.
  const bool doesSomething =
      std::any_of(rest.lines.begin(), rest.lines.end(), [](const auto& line) {
        return common::script::ReadLine(line).what != common::script::Line::What::kNothing;
      });
  if (!rest.lines.empty() && (script.parts.empty() || doesSomething)) {
    Job job;
    job.kind = Job::Kind::kFinal;
    job.firstLine = rest.firstLine;
    job.lines = rest.lines;
    job.rest = rest;
    AddJob(list, std::move(job), false);
  }
  return list;
}

// Each job's console output goes into a file of its own beside its result.
void NameOutputFiles(JobList& list, const std::string& scriptName) {
  const std::string stem = platform::path::StemOf(scriptName);
  for (Job& job : list.jobs) {
    const std::string result = job.OutputFolder();
    job.outputFile = !result.empty()                 ? platform::path::FolderKey(result) + ".out"
                     : job.kind == Job::Kind::kFinal ? list.indexFolder + stem + "-final.out"
                                                     : list.indexFolder + stem + "-line" +
                                                           std::to_string(job.firstLine) + ".out";
  }
}

JobList ReadJobs(std::string_view bytes, const std::string& indexFolder,
                 const std::string& scriptName) {
  // The kind first, so that only one reader holds the script's lines.
  const common::ScriptKind kind = common::KindOfScript(bytes, indexFolder);
  if (kind.index && kind.merge) throw ScriptError{ScriptError::Is::kBothKinds};
  if (!kind.index && !kind.merge) {
    // An empty plan writes an empty ci.bat: nothing to run is no fault.
    if (kind.anything) throw ScriptError{ScriptError::Is::kNoKind};
    JobList empty;
    empty.indexFolder = indexFolder;
    return empty;
  }
  JobList list = kind.index ? IndexJobs(common::ReadIndexScript(bytes, indexFolder), indexFolder)
                            : MergeJobs(common::ReadMergeScript(bytes, indexFolder));
  NameOutputFiles(list, scriptName);
  return list;
}

}  // namespace runner
