#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/SummaryLine.h"

namespace runner {

// How a job went, for every kind of job.
struct Verdict {
  enum class Is { kNotRun, kSkipped, kDone, kFailed, kStopped };
  enum class Why {
    kNone,
    kStatus,             // the group's run status says so
    kExitCode,           // the job's exit code says so (lines of no group, the final lines)
    kNoCheckerLine,      // a group without its checker line
    kNoSummaryLine,      // the group's checker appended no line
    kSummaryLogNotRead,  // the summary log could not be read: `detail`
    kNotStarted,         // the job could not start: `detail`
    kNoWholeIndex,       // a merge or copy left no whole index
    kDoneBefore,         // skipped: done in an earlier run
  };
  Verdict() = default;
  explicit Verdict(Is is_, Why why_ = Why::kNone) : is(is_), why(why_) {}

  Is is = Is::kNotRun;
  Why why = Why::kNone;
  std::optional<common::RunStatus> status;  // kStatus
  std::uint32_t exitCode = 0;               // kExitCode, kNoSummaryLine
  std::string detail;
  // kNoWholeIndex: the index files the result lacks, and each input that lacks some, with them.
  std::vector<std::string> missing;
  std::vector<std::pair<std::string, std::vector<std::string>>> lackingInputs;

  bool Done() const { return is == Is::kDone || is == Is::kSkipped; }
};

}  // namespace runner
