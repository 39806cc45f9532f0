#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runner/jobs/Job.h"
#include "runner/jobs/Verdict.h"

// What a run of runplan reports, in the manner of ninja's Status: every event and message goes
// through this one interface. The console printer is one implementation; the tests record.
namespace runner {

// Something said besides the jobs' own progress.
namespace said {
// An earlier attempt's file or folder got a new name before a job writes anew.
struct KeptAside {
  std::string from;
  std::string to;
};
// A job could not start.
struct NotStarted {
  std::size_t job = 0;
  std::string error;
};
// What a job wrote on its console could not be read, or its files not removed.
struct OutputNotRead {
  std::string error;
};
// Ctrl+C or the console's close: no job started after it, the running ones were stopped.
struct Interrupted {
  bool resumable = false;  // --resume goes on from here
};
// A merge failed, so no later round started.
struct MergesHalted {};
// The lock of a run that is gone was taken over: `holder` is what it said.
struct TookOverLock {
  std::string holder;
};
// What a stopped indexer leaves in its output folder (its lock and temporary files) was removed.
struct RemovedLeftovers {
  std::string folder;
  std::vector<std::string> names;
};
// An indexer's lock file in a folder that a job writes into, of a process that still runs.
struct IndexerRuns {
  std::string folder;
  std::uint64_t process = 0;
};
// A refresh found every group's folder gone (a share offline?) and changed nothing.
struct AllGone {};
// What a refresh of a ci.bat did with the groups.
struct Refreshed {
  std::size_t again = 0;      // changed since they were last done, and run again
  std::size_t unchanged = 0;  // not touched
  std::size_t neverDone = 0;  // run, never done before
  std::size_t gone = 0;       // their folder gone: left out of the merge
};
// Groups that grew past twice their plan's limits: time to plan anew.
struct Grown {
  struct Group {
    std::string name;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
  };
  std::vector<Group> groups;
};
// What a refresh of a cm.bat did.
struct MergesRefreshed {
  std::size_t run = 0;
  std::size_t skipped = 0;
  bool finalRun = false;
};
// The run's timeline was written into `file`.
struct Traced {
  std::string file;
};
// The run's timeline could not be written.
struct TraceNotWritten {
  std::string error;
};
// The script holds nothing to run.
struct NothingToRun {};
// What proving the finished index in `index` found.
struct Proven {
  std::string index;
  std::shared_ptr<const IndexProof> proof;
};
// The record could not be written anew without its old entries; it stays as it was.
struct RecordNotCompacted {
  std::string error;
};
// A group's folder could not be listed: the group failed, its index stays in the merge.
struct FolderNotRead {
  std::string group;  // its name
  std::string error;
};
// The files outside every group, which only the final run indexes.
struct Outside {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};
// A refresh updates the finished index in place.
struct Updating {
  std::uint64_t documents = 0;
};
// A refresh found no finished index to update, and builds it from the groups and merges.
struct NoFinishedIndex {
  enum class Why { kNoMergeScript, kNoFinalRun, kNeverFinished, kNotWhole };
  Why why = Why::kNotWhole;
  std::string where;  // the index folder, or the script
};
// The folder a refresh would update the index from cannot be reached: nothing ran.
struct SourceGone {
  std::string folder;
};
// The update would take more memory than the machine should give one run.
struct UpdateMemory {
  std::uint64_t entries = 0;
  std::uint64_t bytes = 0;     // the update's peak, estimated from its entries
  std::uint64_t physical = 0;  // the machine's memory
};
// The entries of the index marked deleted, and whether gcnmz compacts it now.
struct Compaction {
  enum class Then { kRuns, kWaits, kAsked, kOff };
  std::uint64_t marked = 0;
  std::uint64_t entries = 0;
  std::uint64_t percent = 0;
  std::int32_t from = 0;  // the share, in percent, from which it runs
  Then then = Then::kWaits;
};
}  // namespace said

using Message =
    std::variant<said::KeptAside, said::NotStarted, said::OutputNotRead, said::Interrupted,
                 said::MergesHalted, said::TookOverLock, said::RemovedLeftovers, said::IndexerRuns,
                 said::AllGone, said::Refreshed, said::Grown, said::MergesRefreshed, said::Outside,
                 said::Traced, said::TraceNotWritten, said::NothingToRun, said::Proven,
                 said::RecordNotCompacted, said::FolderNotRead, said::Updating,
                 said::NoFinishedIndex, said::SourceGone, said::UpdateMemory, said::Compaction>;

class Observer {
 public:
  virtual ~Observer() = default;
  // The run begins with `total` jobs to run, of `jobs`.
  virtual void RunStarted(const JobList& jobs, std::size_t total, std::chrono::milliseconds at) = 0;
  virtual void JobStarted(std::size_t job, unsigned lane, std::chrono::milliseconds at) = 0;
  // `output` is what the job wrote on its console.
  virtual void JobEnded(std::size_t job, const Verdict& verdict, const std::string& output,
                        std::chrono::milliseconds at) = 0;
  virtual void Say(const Message& message) = 0;
  // Every job's verdict, in the script's order; those not run have Verdict::Is::kNotRun.
  virtual void RunEnded(const std::vector<Verdict>& verdicts) = 0;
};

// Tells every observer of a list the same.
class Observers : public Observer {
 public:
  // Null ones are left out.
  explicit Observers(std::vector<Observer*> all) {
    for (Observer* o : all)
      if (o != nullptr) all_.push_back(o);
  }
  void RunStarted(const JobList& jobs, std::size_t total, std::chrono::milliseconds at) override {
    for (Observer* o : all_) o->RunStarted(jobs, total, at);
  }
  void JobStarted(std::size_t job, unsigned lane, std::chrono::milliseconds at) override {
    for (Observer* o : all_) o->JobStarted(job, lane, at);
  }
  void JobEnded(std::size_t job, const Verdict& verdict, const std::string& output,
                std::chrono::milliseconds at) override {
    for (Observer* o : all_) o->JobEnded(job, verdict, output, at);
  }
  void Say(const Message& message) override {
    for (Observer* o : all_) o->Say(message);
  }
  void RunEnded(const std::vector<Verdict>& verdicts) override {
    for (Observer* o : all_) o->RunEnded(verdicts);
  }

 private:
  std::vector<Observer*> all_;
};

}  // namespace runner
