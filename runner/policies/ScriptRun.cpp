#include "runner/policies/ScriptRun.h"

#include "common/NamazuIndex.h"

namespace runner {

void RemoveLeftoversOf(const ScriptRun& run, const std::string& folder) {
  const std::vector<std::string> removed = common::namazu::RemoveIndexerLeftovers(run.fs, folder);
  if (!removed.empty()) run.observer.Say(said::RemovedLeftovers{folder, removed});
}

}  // namespace runner
