#pragma once

#include <array>
#include <string_view>

// The programs the scripts run and the files of an index, named once (the lines themselves:
// common/ScriptLine.h).
namespace common::namazu {

// The index file whose presence tells that a group's run built an index.
inline constexpr std::string_view kIndexFile = "NMZ.r";
inline constexpr std::string_view kCheckerName = "verdictor";
inline constexpr std::string_view kIndexerName = "mknmz";
inline constexpr std::string_view kMergerName = "nmzmerge";

// The files of a whole index, as mknmz and nmzmerge both write them (a merge writes no
// NMZ.head or NMZ.body). nmzmerge fails silently: an input without NMZ.t gives no output at all.
inline constexpr std::array<std::string_view, 8> kWholeIndexFiles = {
    "NMZ.i", "NMZ.ii", "NMZ.r", "NMZ.t", "NMZ.w", "NMZ.wi", "NMZ.p", "NMZ.pi"};

}  // namespace common::namazu
