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

void ClassifyEntries(Plan& plan, common::RunObserver& observer) {
  static const std::string kNone;
  std::vector<PlanEntry>& entries = plan.entries;
  plan.groupCount = 0;
  plan.filesInGroups = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    PlanEntry& entry = entries[i];
    const std::string& previous = i > 0 ? entries[i - 1].folder : kNone;
    const std::string& next = i + 1 < entries.size() ? entries[i + 1].folder : kNone;
    const std::string number = std::to_string(i + 1) + ":";
    entry.group = 0;
    if (PrefixOf(entry.folder, previous)) {
      entry.kind = PlanEntry::Kind::kCoveredByPrevious;
      observer.ListLine(number + entry.folder + "*******");
    } else if (PrefixOf(entry.folder, next) && entry.folder != next) {
      // A folder listed twice in a row (a sibling line, then its mark or its flush) is one
      // group, written for its first copy.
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
      entry.kind = PlanEntry::Kind::kGroup;
      entry.group = ++plan.groupCount;
      plan.filesInGroups += entry.files;
      observer.ListLine(number + entry.folder);
    }
  }
}

}  // namespace planner
