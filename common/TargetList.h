#pragma once

#include <string>
#include <string_view>
#include <vector>

// The indexer's list of targets (mknmz -F LIST): the folders and files a group indexes, one a
// line. A Windows mknmz reads it as code page 932, drops the CR of each line end and takes `\`
// as the separator, outside double-byte characters, so the list is written in that form.
namespace common {

// The list of a group, beside its log: the group folder's path and ".targets".
std::string TargetListPath(std::string_view groupFolder);

// The list's bytes: each target and CR LF. A target is a whole folder (with its trailing
// backslash: mknmz walks it, and so finds a file added there later) or a file.
std::string TargetListText(const std::vector<std::string>& targets);

// The targets of a list read back: split at line feeds, carriage returns dropped, empty lines
// (which mknmz skips with a warning) left out.
std::vector<std::string> ReadTargetList(std::string_view bytes);

// True when a list line can carry `target`: no control character would end or break the line.
bool IsListable(std::string_view target);

}  // namespace common
