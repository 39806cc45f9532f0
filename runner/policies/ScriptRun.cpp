/*
 * Clears what a stopped indexer or merger left in an index folder, and compacts the record once a
 * run is over, telling the observer what was removed, kept or failed.
 */
#include "runner/policies/ScriptRun.h"

#include "common/NamazuIndex.h"
#include "platform/Error.h"

namespace runner {

void RemoveLeftoversOf(const ScriptRun& run, const std::string& folder) {
  const std::vector<std::string> removed = common::namazu::RemoveIndexerLeftovers(run.fs, folder);
  if (!removed.empty()) run.observer.Say(said::RemovedLeftovers{folder, removed});
}

// A lock whose process has ended does not stop the removal.
void RemoveLeftoversBefore(const ScriptRun& run, const std::string& folder) {
  if (const std::optional<std::uint64_t> holder = common::namazu::IndexerLockHolder(run.fs, folder))
    if (run.processes.IsRunning(*holder)) {
      run.observer.Say(said::IndexerRuns{folder, *holder});
      return;
    }
  RemoveLeftoversOf(run, folder);
}

void CompactRecord(const ScriptRun& run) {
  try {
    run.record.Compact();
  } catch (const platform::Error& error) {
    run.observer.Say(said::RecordNotCompacted{error.what()});
  }
}

}  // namespace runner
