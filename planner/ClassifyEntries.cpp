#include "planner/ClassifyEntries.h"

#include "common/ScriptText.h"
#include "common/Texts.h"
#include "platform/System.h"

namespace planner {

namespace {

// Entries are absolute folder paths that end with a whole backslash, so a prefix of bytes is a
// prefix of whole folder names: the same folder or one of its ancestors.
bool PrefixOf(const std::string& entry, const std::string& text) {
  return !entry.empty() && text.starts_with(entry);
}

}  // namespace

void ClassifyEntries(const std::vector<std::string>& planlist, Plan& plan,
                     common::RunObserver& observer) {
  static const std::string kNone;
  plan.entries.clear();
  plan.entries.reserve(planlist.size());
  plan.groupCount = 0;
  for (std::size_t i = 0; i < planlist.size(); ++i) {
    PlanEntry entry{planlist[i]};
    const std::string& previous = i > 0 ? planlist[i - 1] : kNone;
    const std::string& next = i + 1 < planlist.size() ? planlist[i + 1] : kNone;
    const std::string number = std::to_string(i + 1) + ":";
    if (PrefixOf(entry.folder, previous)) {
      entry.kind = PlanEntry::Kind::kCoveredByPrevious;
      observer.ListLine(number + entry.folder + "*******");
    } else if (PrefixOf(entry.folder, next)) {
      entry.kind = PlanEntry::Kind::kCoveredByNext;
      observer.ListLine(number + entry.folder + "======");
    } else if (!common::IsScriptable(entry.folder)) {
      // One odd folder must not cost the index of the whole tree: its files are left to the
      // final run of the merge script.
      entry.kind = PlanEntry::Kind::kLeftOut;
      observer.ListLine(number + std::string(common::texts::kLeftOutNotScriptable) + ": " +
                        entry.folder);
      plan.leftOut.push_back(
          {LeftOutFolder::Reason::kNotScriptable, entry.folder, platform::Utf8Text(entry.folder)});
    } else {
      entry.group = ++plan.groupCount;
      observer.ListLine(number + entry.folder);
    }
    plan.entries.push_back(std::move(entry));
  }
}

}  // namespace planner
