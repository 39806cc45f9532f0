#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

// A set of final indexes: what the merge leaves when one index would pass what Namazu's searcher
// can reach. Namazu reads NMZ.i, NMZ.w, NMZ.p and the field files through 4-byte offsets that it
// takes back as a signed int, so none of them may pass 2 GiB; past the ceiling the merge stops
// and leaves several indexes, which namazu and namazu.cgi search together (at most 64).
//
// Where the set lives: part K is the folder "partKK" of the index folder (part01, part02, ...),
// each a whole Namazu index. Part K's targets are the lines of the list "partKK.targets" beside
// it (code page 932, CR LF, one folder or file a line, as mknmz -F reads it): the targets of its
// groups in their order (a group's source folder, or a packed group's list lines as they stand),
// and for part01 alone, after them, the folders and files of the source tree that lie in no
// group. Its final run and every update of it take that list
// (mknmz -U -s -O D\partKK\ -F D\partKK.targets), so no document lands in two parts. The groups
// a part holds are read back from its list: a group whose target a list names stays in that part.
namespace common::set {

// What one search takes at most: INDEX_MAX of Namazu's libnamazu.h.
inline constexpr std::size_t kIndexMax = 64;

// Safely under 2 GiB, with room for a part to grow by updates before a refresh splits it.
inline constexpr std::int64_t kDefaultIndexFileCeiling = 1500000000;
// What Namazu's offsets can reach: a ceiling above it reads as the default.
inline constexpr std::int64_t kHighestIndexFileCeiling = 2147483647;

// The folder name of a part: "part01" for the first, "part12", "part123".
std::string PartFolderName(std::int64_t part);
// The part of a folder directly in `indexFolder` named so ("part07" gives 7); 0 for any other.
int PartNumber(std::string_view folder, std::string_view indexFolder);
// The target list of part `part` in `indexFolder` (with its trailing backslash).
std::string TargetListPath(std::string_view indexFolder, std::int64_t part);

// The bytes of each file of `folder` that Namazu reaches through an offset: NMZ.i, NMZ.w, NMZ.p
// and every NMZ.field.NAME with its NMZ.field.NAME.i; files that are not there are left out.
using FileSizes = std::map<std::string, std::uint64_t>;
FileSizes ReachedFileSizes(platform::FileSystem& fs, const std::string& folder);

// The files of `sizes` past `ceiling`, largest first, each as "NAME SIZE".
std::vector<std::string> PastCeiling(const FileSizes& sizes, std::int64_t ceiling);

}  // namespace common::set
