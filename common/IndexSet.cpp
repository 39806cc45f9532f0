/*
 * Names the parts of an index set, reads a part's number back from its folder, and finds the index
 * files that have grown past a size ceiling. ReachedFileSizes filters a folder's listing down to
 * the files that count, and PastCeiling turns such a map into text for a report.
 */
#include "common/IndexSet.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/PathText.h"

namespace common::set {

namespace {

namespace path = platform::path;

constexpr std::string_view kPartPrefix = "part";

bool IsReachedFile(std::string_view name) {
  if (name == "NMZ.i" || name == "NMZ.w" || name == "NMZ.p") return true;
  constexpr std::string_view field = "NMZ.field.";
  if (name.rfind(field, 0) != 0 || name.size() == field.size()) return false;
  // NMZ.field.NAME or NMZ.field.NAME.i; gcnmz's NMZ.field.NAME.BAK and the indexer's .tmp are
  // no part of the index.
  const std::string_view rest = name.substr(field.size());
  // Cut at the first dot, so all that follows the name must be ".i": "subject.i" passes, while
  // "subject.i.tmp" leaves ".i.tmp" and fails.
  const std::size_t dot = rest.find('.');
  return dot == std::string_view::npos || rest.substr(dot) == ".i";
}

}  // namespace

std::string PartFolderName(std::int64_t part) {
  char name[32];
  // The precision pads to two digits and cuts nothing off: 7 gives part07, 123 gives part123.
  std::snprintf(name, sizeof name, "part%2.2" PRId64, part);
  return name;
}

int PartNumber(std::string_view folder, std::string_view indexFolder) {
  const std::string key = path::FolderKey(folder);
  if (!path::SameFolder(path::FolderOf(key), indexFolder)) return 0;
  const std::string name = path::NameOf(key);
  // Two to four digits may follow the prefix, so the number is at most 9999 and cannot overflow.
  if (name.size() < kPartPrefix.size() + 2 || name.size() > kPartPrefix.size() + 4) return 0;
  // Setting bit 0x20 turns an ASCII capital into its small letter, so PART07 matches too.
  for (std::size_t i = 0; i < kPartPrefix.size(); ++i)
    if ((name[i] | 0x20) != kPartPrefix[i]) return 0;
  int number = 0;
  for (std::size_t i = kPartPrefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

std::string TargetListPath(std::string_view indexFolder, std::int64_t part) {
  return std::string(indexFolder) + PartFolderName(part) + ".targets";
}

FileSizes ReachedFileSizes(platform::FileSystem& fs, const std::string& folder) {
  FileSizes sizes;
  // When no search comes back, the map stays empty, just as for a folder without index files.
  if (auto search = fs.ListFolder(folder)) {
    platform::SearchEntry entry;
    while (search->Next(entry))
      if ((entry.attributes & platform::kDirectory) == 0 && IsReachedFile(entry.name))
        sizes[entry.name] = entry.size;
  }
  return sizes;
}

std::vector<std::string> PastCeiling(const FileSizes& sizes, std::int64_t ceiling) {
  // The size stands first in the pair so that the sort goes by size; equal sizes are ordered by
  // name, descending. A file exactly at the ceiling is not past it.
  std::vector<std::pair<std::uint64_t, std::string>> past;
  for (const auto& [name, size] : sizes)
    if (size > static_cast<std::uint64_t>(ceiling)) past.emplace_back(size, name);
  std::sort(past.begin(), past.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<std::string> said;
  for (const auto& [size, name] : past) said.push_back(name + " " + std::to_string(size));
  return said;
}

}  // namespace common::set
