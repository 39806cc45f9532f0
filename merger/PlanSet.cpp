#include "merger/PlanSet.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "common/IndexFolder.h"
#include "common/IndexSet.h"
#include "common/NamazuIndex.h"

namespace merger {

namespace {

namespace set = common::set;

// A folder a round takes: a group folder, or a result the script makes.
struct Input {
  std::string name;      // "1_0003", "2_0001"
  set::FileSizes sizes;  // the sum of its groups' files, as read
  std::vector<std::int64_t> groups;
  std::int64_t label = 0;  // inputs of one label may merge; a part's pieces end as labels
};

bool Fits(const Input& a, const Input& b, std::int64_t ceiling) {
  set::FileSizes sum = a.sizes;
  for (const auto& [name, size] : b.sizes) sum[name] += size;
  for (const auto& [name, size] : sum)
    if (Estimated(size) > static_cast<std::uint64_t>(ceiling)) return false;
  return true;
}

Input Joined(std::string name, const Input& a, const Input& b) {
  Input joined{std::move(name), a.sizes, a.groups, a.label};
  for (const auto& [file, size] : b.sizes) joined.sizes[file] += size;
  joined.groups.insert(joined.groups.end(), b.groups.begin(), b.groups.end());
  return joined;
}

// A left-over input copied into a result folder of its own for the next round.
Input Carried(std::string name, const Input& input, common::MergeRound& merges,
              const std::string& d) {
  Input carried = input;
  carried.name = std::move(name);
  merges.steps.push_back({d + carried.name, {d + input.name}});
  return carried;
}

struct Rounds {
  std::vector<common::MergeRound> rounds;
  std::vector<Input> finished;  // each the last result of a part
};

// Round 1's inputs, each group labelled with its kept part.
std::vector<Input> GroupInputs(platform::FileSystem& fs, const std::string& d,
                               const common::RunRecord& record, const KeptParts& kept) {
  std::vector<Input> inputs;
  for (std::int64_t k = 1; k <= record.groupCount; ++k) {
    std::string name = common::GroupFolderName(1, k);
    if (!common::namazu::HoldsWholeIndex(fs, d + name)) continue;
    Input input{name, set::ReachedFileSizes(fs, d + name), {k}, 0};
    const auto found = kept.find(k);
    input.label = found != kept.end() ? found->second : inputs.empty() ? 0 : inputs.back().label;
    inputs.push_back(std::move(input));
  }
  // Groups before the first kept one join its part; with nothing kept all are one label.
  const auto first = std::find_if(inputs.begin(), inputs.end(),
                                  [](const Input& input) { return input.label != 0; });
  const std::int64_t label = first != inputs.end() ? first->label : 1;
  for (Input& input : inputs)
    if (input.label == 0) input.label = label;
  return inputs;
}

// The rounds over `inputs`, in the order of their groups: each label's inputs merge pairwise
// round by round, a merge past the ceiling refused; what each label comes down to is finished.
Rounds PlanRounds(std::vector<Input> inputs, std::int64_t groupCount, std::int64_t ceiling,
                  const std::string& d) {
  std::int64_t labels = 1;
  for (const Input& input : inputs) labels = std::max(labels, input.label);
  Rounds planned;
  std::vector<Input>& finished = planned.finished;
  std::int64_t round = 0;
  while (!inputs.empty()) {
    std::vector<Input> next;
    common::MergeRound merges;
    merges.inputsTried = round == 0 ? groupCount : static_cast<std::int64_t>(inputs.size());
    ++round;
    std::int64_t resultcount = 0;
    auto result = [&] { return common::GroupFolderName(round + 1, ++resultcount); };
    for (std::size_t first = 0; first < inputs.size();) {
      std::size_t end = first;
      while (end < inputs.size() && inputs[end].label == inputs[first].label) ++end;
      // A label down to one input is a part's last result.
      if (end - first == 1) {
        finished.push_back(std::move(inputs[first]));
        first = end;
        continue;
      }
      std::optional<Input> pending;
      bool joinedAny = false;  // the pending input's label has a result in the next round
      for (std::size_t k = first; k < end; ++k) {
        Input& current = inputs[k];
        if (!pending) {
          pending = std::move(current);
          continue;
        }
        if (!Fits(*pending, current, ceiling)) {
          // Too large together: the earlier one goes on to join its label's results in the next
          // round, or is done when there are none; the later ones go on as a part apart.
          if (joinedAny) {
            next.push_back(Carried(result(), *pending, merges, d));
          } else {
            finished.push_back(std::move(*pending));
          }
          ++labels;
          for (std::size_t later = k; later < end; ++later) inputs[later].label = labels;
          pending = std::move(current);
          joinedAny = false;
          continue;
        }
        Input joined = Joined(result(), *pending, current);
        merges.steps.push_back({d + joined.name, {d + pending->name, d + current.name}});
        next.push_back(std::move(joined));
        pending.reset();
        joinedAny = true;
      }
      if (pending && !joinedAny) {
        // Alone in its label: nothing is left for it to join.
        finished.push_back(std::move(*pending));
      } else if (pending) {
        next.push_back(Carried(result(), *pending, merges, d));
      }
      first = end;
    }
    if (!merges.steps.empty()) planned.rounds.push_back(std::move(merges));
    inputs = std::move(next);
  }

  return planned;
}

}  // namespace

std::uint64_t Estimated(std::uint64_t sumOfGroups) {
  return sumOfGroups + sumOfGroups / 100 * kMarginPercent +
         (sumOfGroups % 100) * kMarginPercent / 100;
}

std::optional<common::MergePlan> PlanSet(platform::FileSystem& fs, const std::string& indexFolder,
                                         const common::RunRecord& record, const KeptParts& kept) {
  const std::string& d = indexFolder;
  std::vector<Input> groups = GroupInputs(fs, d, record, kept);
  const Rounds first = PlanRounds(groups, record.groupCount, record.indexFileCeiling, d);
  // Planned again with each group in the part it ended in: each part then merges on its own, as
  // a refresh plans the kept set, so that the merges of a part do not change between the two.
  std::map<std::int64_t, std::int64_t> partOf;
  for (std::size_t i = 0; i < first.finished.size(); ++i)
    for (std::int64_t group : first.finished[i].groups)
      partOf[group] = static_cast<std::int64_t>(i) + 1;
  for (Input& group : groups) group.label = partOf[group.groups.front()];
  Rounds planned = PlanRounds(std::move(groups), record.groupCount, record.indexFileCeiling, d);
  std::vector<Input>& finished = planned.finished;

  common::MergePlan plan;
  plan.indexFolder = d;
  plan.sourceFolder = record.sourceFolder;
  plan.ceiling = record.indexFileCeiling;
  plan.rounds = std::move(planned.rounds);
  std::set<std::int64_t> keptNumbers;
  for (const auto& [group, part] : kept) keptNumbers.insert(part);
  if (finished.size() < 2 && keptNumbers.size() < 2) return std::nullopt;

  // Parts in the order of their groups; a part keeps its number, a piece split off takes the
  // next free one.
  std::sort(finished.begin(), finished.end(),
            [](const Input& a, const Input& b) { return a.groups.front() < b.groups.front(); });
  std::set<std::int64_t> taken;
  std::int64_t fresh = keptNumbers.empty() ? 0 : *keptNumbers.rbegin();
  for (const Input& input : finished) {
    const auto found = kept.find(input.groups.front());
    const bool keeps = found != kept.end() && !taken.count(found->second);
    const std::int64_t number = keeps ? found->second : ++fresh;
    taken.insert(number);
    common::SetPart part;
    part.number = number;
    part.folder = d + set::PartFolderName(number) + "\\";
    part.copied = d + input.name;
    part.targetList = set::TargetListPath(d, number);
    part.groups = input.groups;
    for (const auto& [name, size] : input.sizes) {
      // A group's own files are read; a merge's are estimated.
      const std::uint64_t bytes = input.groups.size() == 1 ? size : Estimated(size);
      if (bytes > part.largest) {
        part.largest = bytes;
        part.largestName = name;
      }
    }
    plan.parts.push_back(std::move(part));
  }
  plan.resultCount = static_cast<std::int64_t>(plan.parts.size());
  return plan;
}

}  // namespace merger
