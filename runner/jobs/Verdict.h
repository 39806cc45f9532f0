#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/SummaryLine.h"

namespace runner {

struct IndexProof;  // policies/ProveIndex.h

// How a job went, for every kind of job.
struct Verdict {
  enum class Is { kNotRun, kSkipped, kDone, kFailed, kStopped };
  enum class Why {
    kNone,
    kStatus,           // the run status by the checker's rules says so
    kExitCode,         // the job's exit code says so (lines of no group, final lines without a run)
    kLogNotRead,       // the indexer's log could not be read: `detail`
    kNotStarted,       // the job could not start: `detail`
    kNoWholeIndex,     // the run or merge left no whole index: `missing`
    kNotAdding,        // a merge's result holds other than its inputs' documents together
    kEmptied,          // the final run left an index without documents
    kLostDocuments,    // the final run lost more documents than its log says it deleted
    kPastCeiling,      // files Namazu reaches by offset pass the ceiling: `missing`, the ceiling
                       // `detail`
    kDoneBefore,       // skipped: done in an earlier run
    kUnchanged,        // skipped by a refresh: nothing changed since it was last done
    kGone,             // skipped by a refresh: the folder it indexes is gone
    kFolderNotRead,    // the folder it indexes could not be listed: `detail`, the platform's words
    kNotCounted,       // an index whose documents cannot be counted: `detail`, its folder
    kNotProven,        // the finished index does not hold what it must: `proof`
    kProgramNotFound,  // the command interpreter found no such program: `detail`, its words
    kNotCompacted,     // gcnmz left marked entries, or other documents than it found
  };

  Verdict() = default;
  explicit Verdict(Is is_, Why why_ = Why::kNone) : is(is_), why(why_) {}

  Is is = Is::kNotRun;
  Why why = Why::kNone;
  std::optional<common::RunStatus> status;  // by the checker's rules, for an indexer run
  bool nothingToIndex = false;              // the indexer found nothing to index
  // The indexer ended normally but registered no document (every file of no indexable type or
  // too large): done, with no index to merge.
  bool noDocuments = false;
  std::uint32_t exitCode = 0;
  std::string detail;
  // kNoWholeIndex: the index files the result lacks; each input that lacks some, with them; the
  // inputs that are gone altogether.
  std::vector<std::string> missing;
  std::vector<std::pair<std::string, std::vector<std::string>>> lackingInputs;
  std::vector<std::string> missingInputs;
  // kNotAdding, kEmptied, kLostDocuments, kNotCompacted: documents before and after, and those
  // the log says the run deleted (kNotCompacted: the entries still marked deleted).
  std::uint64_t documentsBefore = 0;
  std::uint64_t documentsAfter = 0;
  std::uint64_t documentsDeleted = 0;
  std::shared_ptr<const IndexProof> proof;  // kNotProven

  bool Done() const { return is == Is::kDone || is == Is::kSkipped; }
  // Done, with messages waiting in the error file.
  bool WithMessages() const {
    return Done() && status && status->outcome == common::RunStatus::Outcome::kMessages;
  }
};

}  // namespace runner
