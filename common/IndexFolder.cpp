#include "common/IndexFolder.h"

#include <cinttypes>
#include <cstdio>

namespace common {

std::string GroupFolderName(std::int64_t round, std::int64_t number) {
  char name[48];
  std::snprintf(name, sizeof name, "%" PRId64 "_%4.4" PRId64, round, number);
  return name;
}

}  // namespace common
