#pragma once

#include <string_view>

namespace common {

// What a script is by its lines, read one at a time without keeping them: the lines of an index
// script (an indexer's line into a group folder of the index folder, a checker's line), of a
// merge script (a merge or copy into a result folder, a copy or an indexer's line into the index
// folder itself), of both, or of neither; or nothing at all that does anything.
struct ScriptKind {
  bool index = false;
  bool merge = false;
  bool anything = false;  // a line that does something
};

ScriptKind KindOfScript(std::string_view bytes, std::string_view indexFolder);

// The index folder that a script's lines write into, by their structure alone: the folder that
// holds the group folders its indexer lines write into (1_0001, ...), the round-1 inputs of its
// merges and copies and the result folders of its merges. Empty when the lines name no such
// folder by an absolute path, or `scriptFolder` is one of those they name: the script belongs
// where it lies.
std::string FolderScriptBelongsIn(std::string_view bytes, std::string_view scriptFolder);

}  // namespace common
