#pragma once

#include <string_view>

// The programs the scripts run, named once (the lines themselves: common/ScriptLine.h; the files
// of an index: common/NamazuIndex.h).
namespace common::namazu {

inline constexpr std::string_view kCheckerName = "verdictor";
inline constexpr std::string_view kIndexerName = "mknmz";
inline constexpr std::string_view kMergerName = "nmzmerge";

}  // namespace common::namazu
