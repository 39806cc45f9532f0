#pragma once

#include <cstdint>
#include <optional>

#include "runner/jobs/Job.h"
#include "runner/policies/ScriptRun.h"
#include "runner/reports/Observer.h"

// The refresh of a finished index: Namazu's own update of it in place, with the final run's
// command of its cm.bat, and gcnmz when the entries that updates mark deleted pile up. No group
// and no merge runs, and no merge result is copied over the index.
namespace runner {

// Why the index folder holds no index that an update can serve, or nothing when it holds one:
// the cm.bat's jobs end with a final mknmz into the index folder, a final run into it reached
// done, and it holds a whole index whose two counts of documents agree.
std::optional<said::NoFinishedIndex> WhyNoFinishedIndex(const ScriptRun& run,
                                                        const JobList& mergeJobs);

struct UpdateAsked {
  bool update = true;            // false: compaction alone
  bool compact = false;          // gcnmz whatever the share of marked entries
  std::int32_t compactFrom = 0;  // the share in percent from which gcnmz runs; 0: never by itself
};

// Updates the finished index of `mergeJobs` (WhyNoFinishedIndex says nothing) and compacts it
// when asked or when its marked entries reach their share. Returns runplan's exit code.
int RunUpdate(const ScriptRun& run, const JobList& mergeJobs, const UpdateAsked& asked);

// Peak memory of Namazu's update of an index of `entries` entries (NMZ.t's, marked ones too),
// as measured on Debian's mknmz: it holds every document's name and date.
std::uint64_t UpdatePeak(std::uint64_t entries);

}  // namespace runner
