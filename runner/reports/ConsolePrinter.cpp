/*
 * Turns the events of a run into console lines and a window title that counts finished jobs.
 * RunStarted has to come first: it keeps a pointer to the job list, which JobEnded, Failure, both
 * reports and one message of Say read, so the list must outlive them. JobEnded prints a progress
 * line and, for a failed job, the reason from Failure and the job's output; RunEnded closes with
 * the report for the kind of batch. Console text leaves through Line.
 */
#include "runner/reports/ConsolePrinter.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/PathText.h"
#include "runner/policies/ProveIndex.h"
#include "runner/reports/Texts.h"
#include "runner/reports/VerdictWords.h"

namespace runner {

namespace {

namespace t = texts;
using Is = Verdict::Is;
using Why = Verdict::Why;

// Joins with a comma and a space; an empty list gives an empty string.
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// What a proof found wrong, each finding with its first names.
std::string Findings(const IndexProof& proof, const Words& words) {
  // One part for each condition of IndexProof::Holds. Say calls this only for a proof that does
  // not hold, so at least one part is there; a condition added to Holds needs its part here too,
  // or the line would name no reason.
  std::vector<std::string> parts;
  if (!proof.unreadable.empty()) parts.push_back(words(t::kProofUnreadable, {proof.unreadable}));
  if (!proof.CountsAgree())
    parts.push_back(
        words(t::kProofCounts, {std::to_string(proof.dated), std::to_string(proof.registered)}));
  if (proof.doubled.count > 0)
    parts.push_back(words(t::kProofDoubled,
                          {std::to_string(proof.doubled.count), Listed(proof.doubled.first)}));
  if (proof.missing.count > 0)
    parts.push_back(words(t::kProofMissing,
                          {std::to_string(proof.missing.count), Listed(proof.missing.first)}));
  // The added figure goes along because unexpected names are those beyond what the final run's log
  // accounts for.
  if (proof.unexpected.count > 0)
    parts.push_back(
        words(t::kProofUnexpected, {std::to_string(proof.unexpected.count),
                                    std::to_string(proof.added), Listed(proof.unexpected.first)}));
  // Folds the parts from the left: with three findings a, b and c, kProofAnd first joins a and b,
  // then that text and c. A single finding stays as it is.
  std::string text;
  for (const std::string& part : parts)
    text = text.empty() ? part : words(t::kProofAnd, {text, part});
  return text;
}

// Gathers the call operators of several lambdas into one overload set, so that std::visit picks
// the lambda by the message's type. With no catch-all among them, a message type that none of them
// accepts fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets Overloaded{...} deduce its template arguments from the lambdas, which C++17 does not do for
// an aggregate by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// Whole seconds, the fraction cut off. Hours appear only from 3600 seconds on: 75,900 ms gives
// "1:15", and 3,725,000 ms gives "1:02:05" (3725 / 3600 = 1, 62 % 60 = 2, 3725 % 60 = 5).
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

ConsolePrinter::ConsolePrinter(platform::System& system, platform::Processes& processes,
                               std::string scriptName, Words words)
    : system_(system), processes_(processes), scriptName_(std::move(scriptName)), words_(words) {}

// Adds the line end itself, so callers pass text without one.
void ConsolePrinter::Line(const std::string& text) {
  system_.WriteOut(text + "\r\n");
}

// With 3 of 12 jobs finished the title ends in "3/12". It is set anew at the start and after each
// job that ends.
void ConsolePrinter::ShowTitle() {
  processes_.SetTitle("runplan " + scriptName_ + " " + std::to_string(finished_) + "/" +
                      std::to_string(total_));
}

void ConsolePrinter::RunStarted(const JobList& jobs, std::size_t total,
                                std::chrono::milliseconds at) {
  // Only the address is kept, not a copy: job numbers in later calls are indexes into this same
  // list.
  jobs_ = &jobs;
  total_ = total;
  begun_ = at;
  ShowTitle();
}

// Start times are kept by job number, since jobs on several lanes overlap and may end in another
// order than they began.
void ConsolePrinter::JobStarted(std::size_t job, unsigned /*lane*/, std::chrono::milliseconds at) {
  started_[job] = at;
}

// What a failed merge or final run was and why, said after its progress line; empty for others.
std::string ConsolePrinter::Failure(const Job& job, const Verdict& verdict) const {
  // Tested before the kind of job, because a program that was not found can fail any of them.
  if (verdict.why == Why::kProgramNotFound)
    return words_(t::kProgramNotFoundLine, {JobName(job, words_), verdict.detail});
  if (job.rest && verdict.why == Why::kNotCounted)
    return words_(t::kIndexNotCounted, {verdict.detail});
  // A merge step is answered completely in this block: a reason it has no text for returns empty
  // here and does not reach the cases of the final run below.
  if (job.step) {
    const common::MergeStep& step = *job.step;
    // A step with one input is a copy and is worded as one; otherwise the first two inputs are
    // named, and at() throws if they are not there.
    const std::string what =
        step.inputs.size() == 1
            ? words_(t::kCopyOf, {step.inputs[0], step.result})
            : words_(t::kMergeOf, {step.result, step.inputs.at(0), step.inputs.at(1)});
    const std::string line = std::to_string(job.firstLine);
    if (verdict.why == Why::kPastCeiling)
      return words_(t::kMergePastCeiling, {what, line, verdict.detail, Listed(verdict.missing)});
    if (verdict.why == Why::kNotAdding)
      return words_(t::kMergeNotAdding, {what, line, std::to_string(verdict.documentsAfter),
                                         std::to_string(verdict.documentsBefore)});
    if (verdict.why != Why::kNoWholeIndex) return {};
    // One message grows as it goes: first what the result lacks, then each input with the files it
    // lacks, then each input in missingInputs.
    std::string message = words_(t::kLeftNoWholeIndex, {what, line, Listed(verdict.missing)});
    for (const auto& [input, lacking] : verdict.lackingInputs)
      message += words_(t::kInputLacks, {input, Listed(lacking)});
    for (const std::string& input : verdict.missingInputs)
      message += words_(t::kMissingInput, {input});
    return message;
  }
  // In a compaction's verdict documentsDeleted holds the entries still marked after gcnmz ran, as
  // JudgeCompaction sets it. An index of 100 documents left with 98 and 2 marked is told as 2, 98
  // and 100.
  if (job.kind == Job::Kind::kCompact && verdict.why == Why::kNotCompacted)
    return words_(
        t::kCompactionFailed,
        {std::to_string(verdict.documentsDeleted), std::to_string(verdict.documentsAfter),
         std::to_string(verdict.documentsBefore), jobs_->indexFolder + std::string(kCompactLog),
         jobs_->indexFolder + std::string(kCompactErrors)});
  // Stands outside the block below because it reads only the folder and needs no run.
  if (job.rest && verdict.why == Why::kPastCeiling)
    return words_(t::kFinalPastCeiling,
                  {job.rest->folder, verdict.detail, Listed(verdict.missing)});
  if (job.rest && job.rest->run) {
    const common::MergeScript::FinalRun& run = *job.rest->run;
    if (verdict.why == Why::kEmptied)
      return words_(t::kFinalEmptied,
                    {std::to_string(verdict.documentsBefore), run.logFile, run.errorFile});
    if (verdict.why == Why::kLostDocuments)
      return words_(
          t::kFinalLost,
          {std::to_string(verdict.documentsBefore), std::to_string(verdict.documentsAfter),
           std::to_string(verdict.documentsDeleted), run.logFile, run.errorFile});
  }
  // Without a text here, JobEnded adds no reason line below the progress line.
  return {};
}

void ConsolePrinter::JobEnded(std::size_t job, const Verdict& verdict, const std::string& output,
                              std::chrono::milliseconds at) {
  // Counted before the time left is worked out, so the division below never meets a zero.
  ++finished_;
  auto it = started_.find(job);
  // A job with no recorded start is shown with no time taken; at - at is a zero of the right type.
  const std::chrono::milliseconds took = it == started_.end() ? at - at : at - it->second;
  // Erased only after the time was taken from it, so that started_ holds just the jobs still
  // running.
  if (it != started_.end()) started_.erase(it);
  const std::chrono::milliseconds elapsed = at - begun_;
  const Job& j = jobs_->jobs[job];
  std::string line =
      words_(t::kProgress, {std::to_string(finished_), std::to_string(total_), JobName(j, words_),
                            SaidOf(j, verdict, words_), Duration(took), Duration(elapsed)});
  // Jobs end at the pace of all lanes together, so the time so far per finished job gives
  // the pace for the rest.
  if (finished_ < total_) {
    // Multiplies before it divides, to keep the precision: 3 of 12 jobs finished after 60 seconds
    // give 60 * 9 / 3 = 180 seconds, shown as "3:00".
    const auto left =
        elapsed * static_cast<long long>(total_ - finished_) / static_cast<long long>(finished_);
    line += words_(t::kTimeLeft, {Duration(left)});
  }
  Line(line);
  ShowTitle();
  if (verdict.is != Is::kFailed) return;
  if (const std::string failure = Failure(j, verdict); !failure.empty()) Line(failure);
  // The job's own words on the console are in its file; a failed job shows their end.
  if (output.empty()) return;
  Line(words_(t::kOutputTail, {j.outputFile}));
  std::size_t start = 0;
  // Cuts the output at line feeds. A last line without one is still printed, and one at the very
  // end adds no blank line, because start then equals the size.
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string text = output.substr(start, end - start);
    // Line adds its own carriage return, so the one from the output is dropped.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    Line(words_(t::kOutputLine, {text}));
    start = end + 1;
  }
}

// Only NotStarted looks into jobs_, so the other messages may also be said before RunStarted, as
// RunUpdate does with its memory and compaction messages.
void ConsolePrinter::Say(const Message& message) {
  std::visit(
      Overloaded{
          [&](const said::KeptAside& m) {
            Line(words_(t::kKeptAside, {m.from, platform::path::NameOf(m.to)}));
          },
          [&](const said::NotStarted& m) {
            Line(words_(t::kDidNotStart, {JobName(jobs_->jobs[m.job], words_), m.error}));
          },
          [&](const said::OutputNotRead& m) { Line(words_(t::kError, {m.error})); },
          [&](const said::Interrupted& m) {
            Line(std::string(words_(m.resumable ? t::kInterruptedResumable : t::kInterrupted)));
          },
          [&](const said::MergesHalted&) { Line(std::string(words_(t::kMergesHalted))); },
          [&](const said::TookOverLock& m) { Line(words_(t::kTookOverLock, {m.holder})); },
          [&](const said::RemovedLeftovers& m) {
            Line(words_(t::kRemovedLeftovers, {m.folder, Listed(m.names)}));
          },
          [&](const said::IndexerRuns& m) {
            Line(words_(t::kIndexerRuns, {m.folder, std::to_string(m.process)}));
          },
          [&](const said::AllGone&) { Line(std::string(words_(t::kAllGone))); },
          [&](const said::Refreshed& m) {
            Line(
                words_(t::kRefreshedGroups, {std::to_string(m.again), std::to_string(m.unchanged),
                                             std::to_string(m.neverDone), std::to_string(m.gone)}));
          },
          [&](const said::Grown& m) {
            std::vector<std::string> groups;
            for (const said::Grown::Group& g : m.groups)
              groups.push_back(words_(t::kGrownGroup,
                                      {g.name, std::to_string(g.files), std::to_string(g.bytes)}));
            Line(words_(t::kGrown, {Listed(groups)}));
          },
          [&](const said::MergesRefreshed& m) {
            Line(words_(t::kRefreshedMerges,
                        {std::to_string(m.run), std::to_string(m.skipped),
                         words_(m.finalRun ? t::kFinalRan : t::kFinalSkipped)}));
          },
          [&](const said::Outside& m) {
            Line(words_(t::kOutside, {std::to_string(m.files), std::to_string(m.bytes)}));
          },
          [&](const said::Traced& m) { Line(words_(t::kTraceWritten, {m.file})); },
          [&](const said::TraceNotWritten& m) { Line(words_(t::kError, {m.error})); },
          [&](const said::NothingToRun&) { Line(words_(t::kNothingToRun, {scriptName_})); },
          [&](const said::Proven& m) {
            const IndexProof& proof = *m.proof;
            // Three outcomes. Where the groups were not compared, only the registered count is
            // told, since the figures for groups, added and deleted took no part in the proof.
            if (proof.Holds() && !proof.groupsTold)
              Line(words_(t::kProvenOwnRules, {m.index, std::to_string(proof.registered)}));
            else if (proof.Holds())
              Line(words_(
                  t::kProven,
                  {m.index, std::to_string(proof.registered), std::to_string(proof.fromGroups),
                   std::to_string(proof.added), std::to_string(proof.deleted)}));
            else
              Line(words_(t::kNotProvenLine, {m.index, Findings(proof, words_), scriptName_}));
          },
          [&](const said::RecordNotCompacted& m) {
            Line(words_(t::kRecordNotCompacted, {m.error}));
          },
          [&](const said::FolderNotRead& m) {
            Line(words_(t::kGroupFolderNotRead, {m.group, m.error}));
          },
          [&](const said::Updating& m) {
            Line(words_(t::kUpdating, {std::to_string(m.documents)}));
          },
          [&](const said::NoFinishedIndex& m) {
            using Missing = said::NoFinishedIndex::Why;
            // The reason is worded first with its place, then set into the sentence about the
            // index. A reason not tested for here falls to kNotWhole.
            const t::Said& why = m.why == Missing::kNoMergeScript   ? t::kNoMergeScript
                                 : m.why == Missing::kNoFinalRun    ? t::kNoFinalRun
                                 : m.why == Missing::kNeverFinished ? t::kNeverFinished
                                                                    : t::kNotWhole;
            Line(words_(t::kNoFinishedIndex, {words_(why, {m.where})}));
          },
          [&](const said::SourceGone& m) { Line(words_(t::kSourceGone, {m.folder})); },
          [&](const said::UpdateMemory& m) {
            // Whole MiB, rounded down: the peak for 10,000 entries is 38,914,685 bytes and shows
            // as 37.
            constexpr std::uint64_t kMiB = 1024 * 1024;
            Line(
                words_(t::kUpdateMemory, {std::to_string(m.entries), std::to_string(m.bytes / kMiB),
                                          std::to_string(m.physical / kMiB)}));
          },
          [&](const said::Compaction& m) {
            using Then = said::Compaction::Then;
            const std::string marked = std::to_string(m.marked);
            const std::string entries = std::to_string(m.entries);
            const std::string percent = std::to_string(m.percent);
            // Has a text without the threshold, because CompactionThen gives kOff just when that
            // number is outside 1 to 100 and would mean nothing to the reader.
            if (m.then == Then::kOff) {
              Line(words_(t::kCompactionOff, {marked, entries, percent}));
              return;
            }
            const t::Said& then = m.then == Then::kRuns    ? t::kCompactionRuns
                                  : m.then == Then::kAsked ? t::kCompactionAsked
                                                           : t::kCompactionWaits;
            Line(words_(t::kCompaction,
                        {marked, entries, percent, std::to_string(m.from), words_(then)}));
          },
      },
      message);
}

// RunUpdate marks its list as kMerge, so a refresh in place is reported by MergeReport. In both
// reports verdicts[job] belongs to jobs_->jobs[job], so the two lists must run in step.
void ConsolePrinter::RunEnded(const std::vector<Verdict>& verdicts) {
  if (jobs_->kind == BatchKind::kIndex)
    IndexReport(verdicts);
  else
    MergeReport(verdicts);
}

// The groups by status in words, those with messages with their error files, then the failed
// ones with their log, error and output files.
void ConsolePrinter::IndexReport(const std::vector<Verdict>& verdicts) {
  // The map's order is the table's order. The leading flag puts rows without a run status last;
  // their -1 alone would sort them first. Among themselves those rows go by their text.
  std::map<std::tuple<bool, int, std::string>, int> rows;
  std::size_t groups = 0;
  std::size_t done = 0;
  std::vector<std::size_t> failed;
  std::vector<std::size_t> messages;
  for (std::size_t job = 0; job < jobs_->jobs.size(); ++job) {
    if (!jobs_->jobs[job].group) continue;
    const Verdict& verdict = verdicts[job];
    ++groups;
    // Rows of the table: the run statuses in their order, then the other reasons.
    const int status = verdict.status ? verdict.status->Number() : -1;
    ++rows[{status < 0, status, RowOf(verdict, words_)}];
    if (verdict.Done()) ++done;
    // Failure and messages are tested apart, so one group can appear in both lists below.
    if (verdict.is == Is::kFailed) failed.push_back(job);
    if (verdict.WithMessages()) messages.push_back(job);
  }
  // The fourth figure is what remains: 10 groups with 7 done and 1 failed leave 2. This relies on
  // no verdict being both done and failed.
  Line(words_(t::kGroupsSummary,
              {std::to_string(groups), std::to_string(done), std::to_string(failed.size()),
               std::to_string(groups - done - failed.size())}));
  std::size_t width = 0;
  for (const auto& [row, count] : rows) width = std::max(width, std::get<2>(row).size());
  for (const auto& [row, count] : rows) {
    std::string line = "  " + std::get<2>(row);
    // Pads each label so that the counts line up, at column 24 or further right. The padding never
    // cuts a label: with a longest one of 30 the line has 2 + 30 = 32 characters and is filled to
    // 34.
    line.resize(std::max<std::size_t>(width + 4, 24), ' ');
    Line(line + std::to_string(count));
  }
  if (!messages.empty()) Line(std::string(words_(t::kMessagesGroups)));
  for (std::size_t job : messages)
    Line("  " + JobName(jobs_->jobs[job], words_) + "  " + jobs_->jobs[job].group->errorFile);
  if (!failed.empty()) Line(std::string(words_(t::kFailedGroups)));
  for (std::size_t job : failed) {
    const Job& j = jobs_->jobs[job];
    Line("  " + JobName(j, words_) + "  " + RowOf(verdicts[job], words_) + "  " + j.group->logFile +
         "  " + j.group->errorFile + "  " + j.outputFile);
  }
}

void ConsolePrinter::MergeReport(const std::vector<Verdict>& verdicts) {
  std::size_t steps = 0;
  std::map<Is, std::size_t> counts;
  bool brokenInputs = false;
  for (std::size_t job = 0; job < jobs_->jobs.size(); ++job) {
    if (!jobs_->jobs[job].step) continue;
    ++steps;
    // A skipped merge counts as done.
    ++counts[verdicts[job].is == Is::kSkipped ? Is::kDone : verdicts[job].is];
    brokenInputs = brokenInputs || !verdicts[job].lackingInputs.empty() ||
                   !verdicts[job].missingInputs.empty();
  }
  // A refresh in place runs no merge, and copies nothing into the index folder.
  const Job& first = jobs_->jobs.front();
  // An update has no step, and UpdateJob has cleared copyLine, so this summary is left out there.
  // Reading the first job requires a list that is not empty.
  if (steps > 0 || (first.rest && first.rest->copyLine))
    Line(words_(t::kMergesSummary,
                {std::to_string(steps), std::to_string(counts[Is::kDone]),
                 std::to_string(counts[Is::kFailed]), std::to_string(counts[Is::kStopped]),
                 std::to_string(counts[Is::kNotRun])}));
  for (std::size_t job = 0; job < jobs_->jobs.size(); ++job) {
    const Job& j = jobs_->jobs[job];
    if (j.step) {
      // The failed merge again, with its inputs, where the closing lines are read first.
      if (verdicts[job].is == Is::kFailed)
        if (const std::string failure = Failure(j, verdicts[job]); !failure.empty()) Line(failure);
      // Steps are covered by the summary above and get no line of their own.
      continue;
    }
    // Why a compaction did not run was already said before the jobs started, by the Compaction
    // message.
    if (j.kind == Job::Kind::kCompact && verdicts[job].is == Is::kSkipped) continue;
    Line(words_(t::kJobSummary, {JobName(j, words_), SaidOf(j, verdicts[job], words_)}));
  }
  // An input without its whole index is a group that must be indexed again.
  if (brokenInputs) Line(std::string(words_(t::kNextForInputs)));
}

}  // namespace runner
