/*
 * Builds the names of group folders and reads the round back from them. The two folder tests apply
 * that reading to a folder's last name and compare its parent with the index folder.
 */
#include "common/IndexFolder.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "platform/PathText.h"

namespace common {

std::string GroupFolderName(std::int64_t round, std::int64_t number) {
  // Two numbers of up to 20 characters, the underscore and the closing zero need 42 bytes.
  char name[48];
  std::snprintf(name, sizeof name, "%" PRId64 "_%4.4" PRId64, round, number);
  return name;
}

int GroupFolderRound(std::string_view name) {
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == name.size())
    return 0;
  // Only the first underscore is exempt, so "1_2_3" gives 0.
  for (std::size_t i = 0; i < name.size(); ++i)
    if (i != underscore && (name[i] < '0' || name[i] > '9')) return 0;
  // This also keeps stoi within range: at most 999999 gets there.
  if (underscore > 6) return 0;  // no plan reaches a million rounds
  return std::stoi(std::string(name.substr(0, underscore)));
}

bool IsGroupFolder(std::string_view folder, std::string_view indexFolder) {
  const std::string key = platform::path::FolderKey(folder);
  return GroupFolderRound(platform::path::NameOf(key)) == 1 &&
         platform::path::SameFolder(platform::path::FolderOf(key), indexFolder);
}

int ResultRound(std::string_view folder, std::string_view indexFolder) {
  const std::string key = platform::path::FolderKey(folder);
  if (!platform::path::SameFolder(platform::path::FolderOf(key), indexFolder)) return 0;
  const int round = GroupFolderRound(platform::path::NameOf(key));
  return round >= 2 ? round : 0;
}

}  // namespace common
