/*
 * Cuts a batch script into lines and judges it by the folders those lines write into. Both public
 * functions take lines off the front of their own view with NextLine and pass each to
 * script::ReadLine, so no line is kept. KindOfScript measures folders against an index folder it
 * is given. FolderScriptBelongsIn has none to go by and derives it from the names and parents of
 * the folders found.
 */
#include "common/ScriptKind.h"

#include "common/IndexFolder.h"
#include "common/IndexSet.h"
#include "common/ScriptLine.h"
#include "platform/PathText.h"

namespace common {

namespace {

// The next line of `bytes`, without its line end, taken off the front.
std::string NextLine(std::string_view& bytes) {
  std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) end = bytes.size();
  std::string line;
  for (char c : bytes.substr(0, end))
    if (c != '\r') line += c;
  // A last line without a line feed has end equal to the size, and end + 1 would go past the view:
  // for "ab" end is 2, and min(3, 2) removes 2 bytes.
  bytes.remove_prefix(std::min(end + 1, bytes.size()));
  return line;
}

}  // namespace

ScriptKind KindOfScript(std::string_view bytes, std::string_view indexFolder) {
  using What = script::Line::What;
  namespace path = platform::path;
  ScriptKind kind;
  auto resolved = [&](const std::string& p) { return path::Resolved(indexFolder, p); };
  while (!bytes.empty()) {
    const script::Line read = script::ReadLine(NextLine(bytes));
    if (read.what == What::kNothing) continue;
    // Lines read as kOther count here too, although they set neither index nor merge.
    kind.anything = true;
    switch (read.what) {
      case What::kChecker:
        kind.index = true;
        break;
      case What::kIndex:
        if (IsGroupFolder(resolved(read.folder), indexFolder)) kind.index = true;
        if (path::SameFolder(resolved(read.folder), indexFolder) ||
            set::PartNumber(resolved(read.folder), indexFolder) > 0)
          kind.merge = true;
        break;
      case What::kMerge:
      case What::kCopy:
        if (ResultRound(resolved(read.folder), indexFolder) > 0 ||
            set::PartNumber(resolved(read.folder), indexFolder) > 0 ||
            path::SameFolder(resolved(read.folder), indexFolder))
          kind.merge = true;
        break;
      default:
        break;
    }
  }
  return kind;
}

std::string FolderScriptBelongsIn(std::string_view bytes, std::string_view scriptFolder) {
  using What = script::Line::What;
  namespace path = platform::path;
  std::string first;
  bool here = false;
  auto take = [&](const std::string& folder, bool roundOne) {
    if (folder.empty() || !path::IsAbsolute(folder)) return;
    const std::string key = path::FolderKey(folder);
    const int round = GroupFolderRound(path::NameOf(key));
    // Indexer targets and merge or copy inputs must be of round 1 exactly; merge results must be
    // of round 2 or later.
    if (roundOne ? round != 1 : round < 2) return;
    const std::string parent = path::FolderOf(key);
    if (path::SameFolder(parent, scriptFolder)) here = true;
    if (first.empty()) first = parent;
  };
  // Once one parent matches scriptFolder the answer is empty whatever follows, so reading stops.
  while (!bytes.empty() && !here) {
    const script::Line read = script::ReadLine(NextLine(bytes));
    if (read.what == What::kIndex) take(read.folder, true);
    if (read.what == What::kMerge) take(read.folder, false);
    if (read.what == What::kMerge || read.what == What::kCopy)
      for (const std::string& input : read.inputs) take(input, true);
  }
  return here ? std::string() : first;
}

}  // namespace common
