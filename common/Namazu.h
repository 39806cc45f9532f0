#pragma once

#include <string_view>

// The programs the scripts run and the files of an index, named once (the lines themselves:
// common/ScriptLine.h).
namespace common::namazu {

// The index file whose presence tells that a group's run built an index.
inline constexpr std::string_view kIndexFile = "NMZ.r";
inline constexpr std::string_view kCheckerName = "verdictor";
inline constexpr std::string_view kIndexerName = "mknmz";
inline constexpr std::string_view kMergerName = "nmzmerge";

}  // namespace common::namazu
