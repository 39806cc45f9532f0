#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the scripts make and leave in an index folder, named once for all programs.
namespace common {

// A group index folder's name: round, underscore, at least four digits ("1_0007", "3_0012",
// "1_12345"). Round 1 holds the planner's groups; the merge rounds count on from 2.
std::string GroupFolderName(std::int64_t round, std::int64_t number);

// The round of a group folder's name read back ("2_0001" gives 2); 0 for any other name.
int GroupFolderRound(std::string_view name);

// True when `folder` is a group folder of the planner ("1_0001") directly inside `indexFolder`.
bool IsGroupFolder(std::string_view folder, std::string_view indexFolder);

// The merge round of a result folder ("2_0001" gives 2) directly inside `indexFolder`; 0 for any
// other folder, the index folder itself included, however it is named.
int ResultRound(std::string_view folder, std::string_view indexFolder);

// The checkers' summary log. It has no folder of its own: it lands in the folder that the
// script runs in, which is not always the index folder.
inline constexpr std::string_view kSummaryLog = "all.log";

}  // namespace common
