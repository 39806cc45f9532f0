#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/jobs/Job.h"

// The check of a finished index against what runplan knows went into it. Each rule is one step
// of ProveIndex; a rule added later is one more step and one more finding.
namespace runner {

// What a finished index must hold.
struct IndexToProve {
  std::string index;                // the index folder
  std::vector<std::string> groups;  // the folders whose indexes were merged into it
  // The final run's log, or its console output where it was not redirected: what it says it
  // added and deleted. Empty: no run after the merge.
  std::string log;
  // False for an index updated in place since its final run: the groups no longer tell what it
  // holds, and only the rules of the index itself are proven.
  bool groupsTell = true;
};

// What proving an index found. Names are NMZ.r's bytes; of each finding the first few are kept,
// in the order of the files read, beside the count.
struct IndexProof {
  static constexpr std::size_t kNamed = 5;

  struct Finding {
    std::uint64_t count = 0;
    std::vector<std::string> first;
  };

  std::string unreadable;        // why a file of the index, a group or the log could not be read
  bool groupsTold = true;        // the groups were compared (IndexToProve::groupsTell)
  std::uint64_t registered = 0;  // NMZ.r's names not marked deleted
  std::uint64_t dated = 0;       // NMZ.t's entries not marked deleted
  std::uint64_t fromGroups = 0;  // the documents of the merged groups
  std::uint64_t added = 0;       // what the final run's log says it added
  std::uint64_t deleted = 0;     // and deleted
  Finding doubled;               // registered more than once
  Finding missing;               // of a group, not there, not deleted by the final run
  Finding unexpected;            // of no group, beyond what the final run says it added

  bool CountsAgree() const { return registered == dated; }
  bool Holds() const {
    return unreadable.empty() && CountsAgree() && doubled.count == 0 && missing.count == 0 &&
           unexpected.count == 0;
  }
};

// Proves the index: every document registered once in NMZ.r, less what the final run deleted;
// NMZ.t's count the same; the documents those of the groups, plus what the final run's log says
// it added, less what it says it deleted. Reads the document lists, nothing else of the index
// and nothing of the source tree; holds 8 bytes a document.
IndexProof ProveIndex(platform::FileSystem& fs, const IndexToProve& what);

// What the index of a cm.bat must hold: the merge's first inputs (the inputs no step of it
// makes), or the folder its final copy takes where it has no step; the final run's log.
IndexToProve IndexOfMergeJobs(const JobList& jobs);

// What each finished index of a cm.bat must hold: the one of IndexOfMergeJobs, or for a set each
// part's, with the group folders on the path of the result copied into it and its own log.
std::vector<IndexToProve> IndexesOfMergeJobs(const JobList& jobs);

}  // namespace runner
