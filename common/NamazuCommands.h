#pragma once

#include <array>
#include <string>
#include <string_view>

// The command lines that the scripts run, with each path passed as one argument.
namespace common::namazu {

// Indexes folder `source` into the group index folder `group`; output to group.log and
// group.err.
std::string IndexGroupCommand(std::string_view group, std::string_view source);

// Checks a group's run with the checker from `programDirectory`, appending to the summary log.
std::string CheckGroupCommand(std::string_view programDirectory, std::string_view group);

// Merges index folders `first` and `second` into the existing folder `result`.
std::string MergeCommand(std::string_view result, std::string_view first, std::string_view second);

// The last run: updates the index in `indexFolder` from `sourceFolder`, run inside
// `indexFolder`, output to 99mknmz.log and 99mknmz.err there.
std::string FinalIndexCommand(std::string_view indexFolder, std::string_view sourceFolder);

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
