/*
 * Tells what a script is by cutting its bytes into lines, reading each with ReadLine and setting
 * flags from the folders written into. Flags are set and not cleared, so a script with lines of
 * both sorts gets both.
 */
#include "common/ScriptKind.h"

#include "common/IndexFolder.h"
#include "common/ScriptLine.h"
#include "platform/PathText.h"

namespace common {

ScriptKind KindOfScript(std::string_view bytes, std::string_view indexFolder) {
  using What = script::Line::What;
  namespace path = platform::path;
  ScriptKind kind;
  auto resolved = [&](const std::string& p) { return path::Resolved(indexFolder, p); };
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) end = bytes.size();
    std::string line;
    for (char c : bytes.substr(0, end))
      if (c != '\r') line += c;
    // The last line may lack its LF; the min keeps the cut within the bytes.
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    const script::Line read = script::ReadLine(line);
    if (read.what == What::kNothing) continue;
    kind.anything = true;
    switch (read.what) {
      case What::kChecker:
        kind.index = true;
        break;
      case What::kIndex:
        // The same program serves both scripts, so the folder after -O decides: a group folder
        // means index, the index folder itself the merge script's final run.
        if (IsGroupFolder(resolved(read.folder), indexFolder)) kind.index = true;
        if (path::SameFolder(resolved(read.folder), indexFolder)) kind.merge = true;
        break;
      case What::kMerge:
      case What::kCopy:
        if (ResultRound(resolved(read.folder), indexFolder) > 0 ||
            path::SameFolder(resolved(read.folder), indexFolder))
          kind.merge = true;
        break;
      default:
        break;
    }
  }
  return kind;
}

}  // namespace common
