/*
 * Derives from a job's kind and its optional parts the folder it writes into and the name shown to
 * the user.
 */
#include "runner/jobs/Job.h"

#include "platform/PathText.h"
#include "runner/reports/Texts.h"

namespace runner {

std::string Job::OutputFolder() const {
  if (group) return group->groupFolder;
  if (step) return step->result;
  // MergeJobs sets `rest` on every final job, so the part number decides; at 0 the result is empty
  // and NameOutputFiles falls back to the script's name.
  if (rest && rest->part > 0) return rest->folder;
  return {};
}

std::string JobName(const Job& job, const Words& words) {
  namespace path = platform::path;
  namespace t = texts;
  switch (job.kind) {
    // The group is read unchecked: IndexJobs gives this kind only to parts that have one.
    case Job::Kind::kGroup:
      return path::NameOf(path::FolderKey(job.group->groupFolder));
    case Job::Kind::kStep:
      return words(t::kStepJob,
                   {std::to_string(job.round), path::NameOf(path::FolderKey(job.step->result))});
    case Job::Kind::kFinal:
      if (job.rest && job.rest->part > 0)
        return words(t::kFinalPartJob, {path::NameOf(path::FolderKey(job.rest->folder))});
      return std::string(words(t::kFinalJob));
    case Job::Kind::kCompact:
      return std::string(words(t::kCompactJob));
    case Job::Kind::kLines:
      break;
  }
  return words(t::kLineJob, {std::to_string(job.firstLine)});
}

}  // namespace runner
