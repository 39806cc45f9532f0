/*
 * Turns the events of a script run into lines on standard output and a progress count in the
 * console title. The run hands over its job list at the start, and the later calls name a job by
 * its index in that list, which the printer points to but does not own, so the list must outlive
 * the closing report. As a job ends, its output, a progress line with times and, for some
 * failures, an explanation are written in that order. Messages that belong to no job's end go
 * through a separate visitor. The end of the run prints a summary, whose form depends on whether
 * the script builds indexes or merges them.
 */
#include "runner/ConsolePrinter.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "common/Format.h"
#include "common/Texts.h"
#include "platform/PathText.h"

namespace runner {

namespace {

namespace t = common::texts::runplan;
using common::Format;
using Is = Verdict::Is;
using Why = Verdict::Why;

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Inherits the call operators of all the lambdas it is built from, so that std::visit picks one by
// the message's type. There is no catch-all lambda in Say, so a message type that none of them
// accepts stops the build instead of being dropped silently.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// Cuts to whole seconds and does not round: 59,999 ms gives 0:59. Hours appear only from 3600
// seconds on: 3,725,000 ms is 3725 s and gives 1:02:05.
std::string Duration(std::chrono::milliseconds time) {
  const long long seconds = time.count() / 1000;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

// The kind decides which of the job's parts is read, so a kGroup job must have its group and a
// kStep job its step. Script lines have no name of their own and are told apart by their first
// line number.
std::string JobName(const Job& job) {
  switch (job.kind) {
    case Job::Kind::kGroup:
      return platform::path::NameOf(platform::path::FolderKey(job.group->groupFolder));
    case Job::Kind::kStep:
      return Format(t::kStepJob,
                    {std::to_string(job.round),
                     platform::path::NameOf(platform::path::FolderKey(job.step->result))});
    case Job::Kind::kFinal:
      return std::string(t::kFinalJob);
    case Job::Kind::kLines:
      break;
  }
  return Format(t::kLineJob, {std::to_string(job.firstLine)});
}

ConsolePrinter::ConsolePrinter(platform::System& system, platform::Processes& processes,
                               std::string scriptName)
    : system_(system), processes_(processes), scriptName_(std::move(scriptName)) {}

// WriteOut passes bytes on unchanged, so the carriage return has to be added here.
void ConsolePrinter::Line(const std::string& text) {
  system_.WriteOut(text + "\r\n");
}

void ConsolePrinter::ShowTitle() {
  processes_.SetTitle("runplan " + scriptName_ + " " + std::to_string(finished_) + "/" +
                      std::to_string(total_));
}

void ConsolePrinter::RunStarted(const JobList& jobs, std::size_t total,
                                std::chrono::milliseconds at) {
  // Only the address is kept: JobEnded, Say and the reports read the list through it.
  jobs_ = &jobs;
  total_ = total;
  begun_ = at;
  ShowTitle();
}

// The start time waits here until JobEnded takes it out again.
void ConsolePrinter::JobStarted(std::size_t job, unsigned /*lane*/, std::chrono::milliseconds at) {
  started_[job] = at;
}

// The order of the checks matters: a run status wins over everything else, then not run or
// stopped, and only then the reason. A verdict with none of these gives an empty text, which Said
// takes as "no reason to show". IndexReport also uses the text as part of a table key, so details
// that differ from job to job must stay out of it.
std::string ConsolePrinter::Row(const Verdict& verdict) const {
  if (verdict.status) return Format(t::kStatus, {std::to_string(verdict.status->Number())});
  switch (verdict.is) {
    case Is::kNotRun:
      return std::string(t::kNotRun);
    case Is::kStopped:
      return std::string(t::kStopped);
    default:
      break;
  }
  switch (verdict.why) {
    case Why::kNotStarted:
      return std::string(t::kNotStarted);
    case Why::kDoneBefore:
      return std::string(t::kDoneBefore);
    case Why::kNoWholeIndex:
      return std::string(t::kNoWholeIndex);
    case Why::kLogNotRead:
      return std::string(t::kLogNotRead);
    case Why::kUnchanged:
      return std::string(t::kUnchanged);
    case Why::kGone:
      return std::string(t::kGone);
    case Why::kNotAdding:
      return std::string(t::kNotAdding);
    case Why::kEmptied:
      return std::string(t::kEmptied);
    case Why::kLostDocuments:
      return std::string(t::kLostDocuments);
    case Why::kExitCode:
      return Format(t::kExitCode, {std::to_string(verdict.exitCode)});
    default:
      return {};
  }
}

// What the progress line says of a job's end: "done (status 0)", "FAILED (no whole index)".
std::string ConsolePrinter::Said(const Job& job, const Verdict& verdict) const {
  if (verdict.is == Is::kStopped) return std::string(t::kStopped);
  // Plain script lines that end with an exit code are called neither done nor failed here: the
  // line says that they ran and gives the code as the reason.
  if (job.kind == Job::Kind::kLines && verdict.why == Why::kExitCode)
    return Format(t::kWithReason, {t::kRan, Row(verdict)});
  const std::string_view word = verdict.Done() ? t::kDone : t::kFailed;
  std::string reason = Row(verdict);
  // The detail is added here and not in Row, so that groups with unreadable logs still share one
  // row of the table.
  if (verdict.why == Why::kLogNotRead)
    reason = Format(t::kReasonAndDetail, {reason, verdict.detail});
  return reason.empty() ? std::string(word) : Format(t::kWithReason, {word, reason});
}

// What a failed merge or final run was and why, said after its progress line; empty for others.
std::string ConsolePrinter::Failure(const Job& job, const Verdict& verdict) const {
  // One input means a copy, otherwise the first two inputs are named. The at() calls throw for a
  // step with too few inputs, whatever the reason of the failure.
  if (job.step) {
    const common::MergeStep& step = *job.step;
    const std::string what =
        step.inputs.size() == 1
            ? Format(t::kCopyOf, {step.inputs[0], step.result})
            : Format(t::kMergeOf, {step.result, step.inputs.at(0), step.inputs.at(1)});
    const std::string line = std::to_string(job.firstLine);
    if (verdict.why == Why::kNotAdding)
      return Format(t::kMergeNotAdding, {what, line, std::to_string(verdict.documentsAfter),
                                         std::to_string(verdict.documentsBefore)});
    // For other reasons the progress line has already said everything.
    if (verdict.why != Why::kNoWholeIndex) return {};
    std::string message = Format(t::kLeftNoWholeIndex, {what, line, Listed(verdict.missing)});
    // First the inputs that are there but lack some names, each with its own list, then the inputs
    // that are missing.
    for (const auto& [input, lacking] : verdict.lackingInputs)
      message += Format(t::kInputLacks, {input, Listed(lacking)});
    for (const std::string& input : verdict.missingInputs)
      message += Format(t::kMissingInput, {input});
    return message;
  }
  if (job.rest && job.rest->run) {
    const common::MergeScript::FinalRun& run = *job.rest->run;
    if (verdict.why == Why::kEmptied)
      return Format(t::kFinalEmptied,
                    {std::to_string(verdict.documentsBefore), run.logFile, run.errorFile});
    if (verdict.why == Why::kLostDocuments)
      return Format(
          t::kFinalLost,
          {std::to_string(verdict.documentsBefore), std::to_string(verdict.documentsAfter),
           std::to_string(verdict.documentsDeleted), run.logFile, run.errorFile});
  }
  return {};
}

void ConsolePrinter::JobEnded(std::size_t job, const Verdict& verdict, const std::string& output,
                              std::chrono::milliseconds at) {
  // Output that does not end in a line break gets one, so that the progress line starts on a line
  // of its own.
  if (!output.empty()) system_.WriteOut(output.back() == '\n' ? output : output + "\r\n");
  // Counted before anything is printed: the progress line includes this job, and the division for
  // the time left never has a zero divisor.
  ++finished_;
  auto it = started_.find(job);
  // A job can end without having started; it took no time, and at - at is that zero in the right
  // type.
  const std::chrono::milliseconds took = it == started_.end() ? at - at : at - it->second;
  if (it != started_.end()) started_.erase(it);
  const std::chrono::milliseconds elapsed = at - begun_;
  const Job& j = jobs_->jobs[job];
  std::string line =
      Format(t::kProgress, {std::to_string(finished_), std::to_string(total_), JobName(j),
                            Said(j, verdict), Duration(took), Duration(elapsed)});
  // Jobs end at the pace of all lanes together, so the time so far per finished job gives
  // the pace for the rest.
  if (finished_ < total_) {
    // Multiplied before dividing, to lose less to whole-number division. With 3 of 12 jobs
    // finished after 90 s, 90,000 ms * 9 / 3 is 270,000 ms, shown as 4:30.
    const auto left =
        elapsed * static_cast<long long>(total_ - finished_) / static_cast<long long>(finished_);
    line += Format(t::kTimeLeft, {Duration(left)});
  }
  Line(line);
  ShowTitle();
  if (verdict.is == Is::kFailed)
    if (const std::string failure = Failure(j, verdict); !failure.empty()) Line(failure);
}

// Only NotStarted looks into the job list, so it alone needs RunStarted to have come before.
void ConsolePrinter::Say(const Message& message) {
  std::visit(
      Overloaded{
          [&](const said::KeptAside& m) {
            Line(Format(t::kKeptAside, {m.from, platform::path::NameOf(m.to)}));
          },
          [&](const said::NotStarted& m) {
            Line(Format(t::kDidNotStart, {JobName(jobs_->jobs[m.job]), m.error}));
          },
          [&](const said::OutputNotRead& m) { Line(Format(t::kError, {m.error})); },
          [&](const said::Interrupted& m) {
            Line(std::string(m.resumable ? t::kInterruptedResumable : t::kInterrupted));
          },
          [&](const said::MergesHalted&) { Line(std::string(t::kMergesHalted)); },
          [&](const said::TookOverLock& m) { Line(Format(t::kTookOverLock, {m.holder})); },
          [&](const said::RemovedLeftovers& m) {
            Line(Format(t::kRemovedLeftovers, {m.folder, Listed(m.names)}));
          },
          [&](const said::IndexerRuns& m) {
            Line(Format(t::kIndexerRuns, {m.folder, std::to_string(m.process)}));
          },
          [&](const said::AllGone&) { Line(std::string(t::kAllGone)); },
          [&](const said::Refreshed& m) {
            Line(
                Format(t::kRefreshedGroups, {std::to_string(m.again), std::to_string(m.unchanged),
                                             std::to_string(m.neverDone), std::to_string(m.gone)}));
          },
          [&](const said::Grown& m) {
            std::vector<std::string> groups;
            for (const said::Grown::Group& g : m.groups)
              groups.push_back(Format(t::kGrownGroup,
                                      {g.name, std::to_string(g.files), std::to_string(g.bytes)}));
            Line(Format(t::kGrown, {Listed(groups)}));
          },
          [&](const said::MergesRefreshed& m) {
            Line(Format(t::kRefreshedMerges, {std::to_string(m.run), std::to_string(m.skipped),
                                              m.finalRun ? t::kFinalRan : t::kFinalSkipped}));
          },
          [&](const said::Outside& m) {
            Line(Format(t::kOutside, {std::to_string(m.files), std::to_string(m.bytes)}));
          },
      },
      message);
}

// Verdicts are matched to jobs by position, so there must be one for every job in the list,
// including those that never ran.
void ConsolePrinter::RunEnded(const std::vector<Verdict>& verdicts) {
  if (jobs_->kind == ScriptKind::kIndex)
    IndexReport(verdicts);
  else
    MergeReport(verdicts);
}

// The groups by status, then the failed ones with their files.
void ConsolePrinter::IndexReport(const std::vector<Verdict>& verdicts) {
  std::map<std::tuple<bool, int, std::string>, int> rows;
  std::size_t groups = 0;
  std::size_t done = 0;
  std::vector<std::size_t> failed;
  for (std::size_t job = 0; job < jobs_->jobs.size(); ++job) {
    // Jobs without a group count neither in the table nor in the totals.
    if (!jobs_->jobs[job].group) continue;
    const Verdict& verdict = verdicts[job];
    ++groups;
    // Rows of the table: the run statuses in their order, then the other reasons.
    const int status = verdict.status ? verdict.status->Number() : -1;
    // The leading bool sorts groups without a status last; by number alone their -1 would come
    // first. Status 0 gives {false, 0, ...}, a group without one {true, -1, ...}, and those are
    // then ordered by their text.
    ++rows[{status < 0, status, Row(verdict)}];
    if (verdict.Done()) ++done;
    if (verdict.is == Is::kFailed) failed.push_back(job);
  }
  // The last number is what remains, groups neither done nor failed: 10 groups with 7 done and 2
  // failed leave 1.
  Line(Format(t::kGroupsSummary,
              {std::to_string(groups), std::to_string(done), std::to_string(failed.size()),
               std::to_string(groups - done - failed.size())}));
  for (const auto& [row, count] : rows) {
    std::string line = "  " + std::get<2>(row);
    // Pads to 24 bytes so that the counts line up; a longer text pushes its count out but keeps
    // two spaces before it.
    line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
    Line(line + std::to_string(count));
  }
  if (!failed.empty()) Line(std::string(t::kFailedGroups));
  for (std::size_t job : failed) {
    const common::IndexGroup& group = *jobs_->jobs[job].group;
    // A path that the checker names is taken relative to the index folder. Without a checker, or
    // where it names no file, the group's own path is shown as it stands.
    auto checked = [&](const std::string& checkerPath, const std::string& own) {
      return checkerPath.empty() ? own : platform::path::Resolved(jobs_->indexFolder, checkerPath);
    };
    const std::string log = checked(group.checker ? group.checker->logFile : "", group.logFile);
    const std::string errors =
        checked(group.checker ? group.checker->errorFile : "", group.errorFile);
    Line("  " + JobName(jobs_->jobs[job]) + "  " + Row(verdicts[job]) + "  " + log + "  " + errors);
  }
}

void ConsolePrinter::MergeReport(const std::vector<Verdict>& verdicts) {
  std::size_t steps = 0;
  // Reading with [] adds a zero for an outcome that no merge had, so the summary can ask for all
  // four.
  std::map<Is, std::size_t> counts;
  for (std::size_t job = 0; job < jobs_->jobs.size(); ++job) {
    if (!jobs_->jobs[job].step) continue;
    ++steps;
    ++counts[verdicts[job].is];
  }
  Line(Format(t::kMergesSummary,
              {std::to_string(steps), std::to_string(counts[Is::kDone]),
               std::to_string(counts[Is::kFailed]), std::to_string(counts[Is::kStopped]),
               std::to_string(counts[Is::kNotRun])}));
  // A second pass, because the merge totals have to be complete before they are printed; the jobs
  // that are not merges follow, one line each.
  for (std::size_t job = 0; job < jobs_->jobs.size(); ++job) {
    const Job& j = jobs_->jobs[job];
    if (j.step) continue;
    const Is is = verdicts[job].is;
    const std::string_view said = is == Is::kDone      ? t::kDone
                                  : is == Is::kFailed  ? t::kFailed
                                  : is == Is::kStopped ? t::kStopped
                                                       : t::kNotRun;
    Line(Format(t::kJobSummary, {JobName(j), said}));
  }
}

}  // namespace runner
