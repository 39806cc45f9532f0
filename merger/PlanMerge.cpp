/*
 * Decides which folders merge in which order and writes nothing itself. PlanSet is asked first;
 * only when it gives no plan are the rounds for a single index built here. The number of results
 * of one round is the number of inputs of the next, until at most one is left.
 */
#include "merger/PlanMerge.h"

#include "common/IndexFolder.h"
#include "common/NamazuIndex.h"

namespace merger {

common::MergePlan PlanMerge(platform::FileSystem& fs, const std::string& indexFolder,
                            const common::RunRecord& record, const KeptParts& kept) {
  if (std::optional<common::MergePlan> set = PlanSet(fs, indexFolder, record, kept)) return *set;
  const std::string& d = indexFolder;
  auto hasIndex = [&](const std::string& name) {
    return common::namazu::HoldsWholeIndex(fs, d + name);
  };
  common::MergePlan plan;
  plan.indexFolder = d;
  plan.sourceFolder = record.sourceFolder;
  plan.ceiling = record.indexFileCeiling;

  std::int32_t round = 0;
  std::int64_t inputcount = record.groupCount;
  std::string lastresult;
  // With one group the loop below does not run, so its own folder has to be named as the result
  // here.
  if (record.groupCount == 1 && hasIndex(common::GroupFolderName(1, 1)))
    lastresult = common::GroupFolderName(1, 1);

  while (inputcount > 1) {
    common::MergeRound& merges = plan.rounds.emplace_back();
    merges.inputsTried = inputcount;
    std::int32_t pending = 0;
    std::int64_t resultcount = 0;
    ++round;
    std::string previous;
    // Five whole groups give 2_0001 and 2_0002 by merging and 2_0003 by a copy; the counts then
    // run 5, 3, 2, 1, ending in 4_0001.
    for (std::int64_t k = 1; k <= inputcount; ++k) {
      std::string current = common::GroupFolderName(round, k);
      // Later rounds take the result folders that the script itself makes.
      if (round == 1 && !hasIndex(current)) continue;
      if (++pending == 2) {
        lastresult = common::GroupFolderName(round + 1, ++resultcount);
        merges.steps.push_back({d + lastresult, {d + previous, d + current}});
        pending = 0;
      }
      // Skipped folders never get here, so when group 2 holds no whole index, group 1 pairs with
      // group 3.
      previous = std::move(current);
    }
    if (pending == 1) {
      lastresult = common::GroupFolderName(round + 1, ++resultcount);
      merges.steps.push_back({d + lastresult, {d + previous}});
    }
    inputcount = resultcount;
  }
  plan.resultCount = inputcount;
  if (!lastresult.empty()) plan.lastResult = d + lastresult;
  return plan;
}

}  // namespace merger
