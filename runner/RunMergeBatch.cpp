/*
 * Runs the merges and copies of a merge script round by round and judges each by the files in its
 * result folder, not by its exit code. RunLanes drives one MergeRun through Start, Ended and
 * MayGoOn. A merge that does not start or leaves no whole index sets halted_, and MayGoOn then
 * refuses the next round. The script's other jobs, its final lines, are judged by exit code and
 * never halt the run. Report sums up the outcomes, kept by job number.
 */
#include <optional>

#include "platform/Error.h"
#include "runner/IndexFiles.h"
#include "runner/JobFiles.h"
#include "runner/Lanes.h"
#include "runner/PathText.h"
#include "runner/Progress.h"
#include "runner/ScriptRun.h"

namespace runner {

namespace {

using Id = platform::Processes::Id;

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

class MergeRun : public LaneEvents {
 public:
  // Report uses these values as indexes into counts and kSaid, so the order here must match the
  // words there.
  enum class Is { kNotRun, kDone, kFailed, kStopped };

  MergeRun(const ScriptRun& run, const Script& script)
      : run_(run),
        script_(script),
        files_(run.fs, run.processes, run.interpreter, run.scriptPath),
        outcomes_(script.jobs.size()),
        progress_(run.system, run.processes, NameOf(run.scriptPath), script.jobs.size()) {}

  int Run() {
    const LanesEnd end = RunLanes(run_.processes, script_.stages, run_.width, *this);
    if (end == LanesEnd::kInterrupted)
      run_.Say("runplan: interrupted: no further job started, the running ones were stopped");
    if (end == LanesEnd::kHalted) run_.Say("runplan: a merge failed, so no further round started");
    return Report();
  }

 private:
  const Job& JobAt(std::size_t job) const { return script_.jobs[job]; }
  bool IsMerge(std::size_t job) const { return JobAt(job).kind == Job::Kind::kMerge; }

  std::string Name(std::size_t job) const {
    const Job& j = JobAt(job);
    if (!IsMerge(job)) return "final lines";
    return "round " + std::to_string(j.round) + " " + NameOf(FolderKey(j.folder));
  }

  // "the merge into R of A and B" or "the copy of A into R".
  std::string Describe(const Job& j) const {
    std::vector<std::string> inputs;
    for (const std::string& input : j.inputs) inputs.push_back(run_.Path(input));
    // A single input makes the job a copy rather than a merge.
    if (inputs.size() == 1) return "the copy of " + inputs[0] + " into " + run_.Path(j.folder);
    std::string text = "the merge into " + run_.Path(j.folder) + " of ";
    // The separator goes before each input: none before the first, " and " before the last, a
    // comma otherwise, as in "A, B and C".
    for (std::size_t i = 0; i < inputs.size(); ++i)
      text += (i == 0 ? "" : i + 1 == inputs.size() ? " and " : ", ") + inputs[i];
    return text;
  }

  std::optional<Id> Start(std::size_t job) override {
    const Job& j = JobAt(job);
    // Setting the old folder aside is inside the try: if that fails, the job is not started on top
    // of old files.
    try {
      // A result folder of an earlier attempt would mix its files with the new merge's.
      if (IsMerge(job)) run_.KeepAside({j.folder});
      const Id id = files_.Start(job + 1, j.lines);
      progress_.Started(job);
      return id;
    } catch (const platform::Error& error) {
      run_.Say("runplan: " + Name(job) + " did not start: " + error.what());
      // Goes through Fail so that a merge that cannot start also halts the later rounds.
      Fail(job);
      progress_.Ended(job, Name(job), "FAILED (not started)");
      return std::nullopt;
    }
  }

  void Ended(std::size_t job, std::uint32_t code, bool stopped) override {
    run_.ShowOutput(files_, job + 1);
    if (stopped) {
      outcomes_[job] = Is::kStopped;
      progress_.Ended(job, Name(job), "stopped");
      return;
    }
    // Final lines have no result folder to look at, so exit code 0 is what makes them done.
    if (!IsMerge(job)) {
      outcomes_[job] = code == 0 ? Is::kDone : Is::kFailed;
      progress_.Ended(
          job, Name(job),
          (code == 0 ? "done" : "FAILED") + (" (exit code " + std::to_string(code) + ")"));
      return;
    }
    // nmzmerge ends without an error when an input lacks a file: only the result tells.
    const Job& j = JobAt(job);
    std::vector<std::string> missing;
    try {
      missing = MissingIndexFiles(run_.fs, run_.Path(j.folder));
    } catch (const platform::Error& error) {
      // The error text takes the place of the file names; the list is then not empty and the merge
      // counts as failed.
      missing = {error.what()};
    }
    if (missing.empty()) {
      outcomes_[job] = Is::kDone;
      progress_.Ended(job, Name(job), "done");
      return;
    }
    Fail(job);
    progress_.Ended(job, Name(job), "FAILED (no whole index)");
    std::string message = "runplan: " + Describe(j) + " (line " + std::to_string(j.firstLine) +
                          ") left no whole index: " + Listed(missing) + " missing";
    // A whole index may be missing because an input was not whole, so the message also names such
    // inputs, as in "; B lacks x, y".
    for (const std::string& input : j.inputs) {
      const std::vector<std::string> lacking = MissingIndexFiles(run_.fs, run_.Path(input));
      if (!lacking.empty()) message += "; " + run_.Path(input) + " lacks " + Listed(lacking);
    }
    run_.Say(message);
  }

  // Only Fail sets halted_, and only for a merge: a stopped merge or a failed final line leaves it
  // false.
  bool MayGoOn() override { return !halted_; }

  void Fail(std::size_t job) {
    outcomes_[job] = Is::kFailed;
    if (IsMerge(job)) halted_ = true;
  }

  int Report() const {
    std::size_t merges = 0;
    // One counter for each value of Is; a new value needs room here and a word in kSaid.
    std::size_t counts[4] = {};
    for (std::size_t job = 0; job < script_.jobs.size(); ++job) {
      if (!IsMerge(job)) continue;
      ++merges;
      ++counts[static_cast<int>(outcomes_[job])];
    }
    const auto count = [&](Is is) { return std::to_string(counts[static_cast<int>(is)]); };
    run_.Say("runplan: " + std::to_string(merges) + " merges and copies: " + count(Is::kDone) +
             " done, " + count(Is::kFailed) + " failed, " + count(Is::kStopped) + " stopped, " +
             count(Is::kNotRun) + " not run");
    // Final lines are left out of the merge counts above and get a line of their own.
    for (std::size_t job = 0; job < script_.jobs.size(); ++job) {
      if (IsMerge(job)) continue;
      static const char* const kSaid[] = {"not run", "done", "FAILED", "stopped"};
      run_.Say("runplan: " + Name(job) + ": " + kSaid[static_cast<int>(outcomes_[job])]);
    }
    // Covers final lines as well as merges: a single job that failed, was stopped or did not run
    // gives 1.
    for (Is outcome : outcomes_)
      if (outcome != Is::kDone) return 1;
    return 0;
  }

  const ScriptRun& run_;
  const Script& script_;
  JobFiles files_;
  // Sized in the constructor, which sets each element to value 0, kNotRun.
  std::vector<Is> outcomes_;
  // Counts all the script's jobs, since none is skipped here.
  Progress progress_;
  bool halted_ = false;
};

}  // namespace

int RunMergeBatch(const ScriptRun& run, const Script& script) {
  return MergeRun(run, script).Run();
}

}  // namespace runner
