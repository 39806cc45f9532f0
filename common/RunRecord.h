#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/IndexSet.h"
#include "platform/FileSystem.h"

// What the settings file carries between the programs: the planner window's texts from one
// start to the next, and the record of the last planning run for the merge.
namespace common {

// The planner window's four texts as the user typed them: unchecked, unparsed; and the way of
// planning chosen beside them.
struct PlannerTexts {
  std::string sourceFolder;
  std::string indexFolder;
  std::string fileLimit;
  std::string sizeLimit;
  bool pack = false;  // groups packed to the limits, each a list of targets
};

// The last planning run: its group count and its two folders, each with its trailing backslash;
// and the bytes that no file of a final index may pass (set by hand, for tests a small one).
struct RunRecord {
  std::int32_t groupCount = 0;
  std::string sourceFolder;
  std::string indexFolder;
  std::int64_t indexFileCeiling = set::kDefaultIndexFileCeiling;
  bool packed = false;  // its groups were packed to the limits; a record without the key was not
};

// The limits a plan takes from the texts: their value, or 3000 files and 50000000 bytes for a
// text that is no integer.
inline constexpr std::int32_t kFallbackFileLimit = 3000;
inline constexpr std::int32_t kFallbackSizeLimit = 50000000;
std::int32_t FileLimitOf(const PlannerTexts& texts);
std::int32_t SizeLimitOf(const PlannerTexts& texts);

// The share of an index's entries marked deleted, in percent, from which runplan's refresh
// compacts the index: the run record's value, else the default. A value of 0 or below, or above
// 100, turns the compaction off (it then runs on demand only).
inline constexpr std::int32_t kDefaultCompactionShare = 10;
std::int32_t ReadCompactionShare(platform::FileSystem& fs, std::string_view programDirectory);

// The texts stored in the settings file of `programDirectory`, with the window's defaults; the
// way of planning is the last run's.
PlannerTexts ReadPlannerTexts(platform::FileSystem& fs, std::string_view programDirectory);

// The record stored in the settings file of `programDirectory`; 0 and empty texts when none.
// The ceiling comes from its own key in the limits' section: a value that is no whole number
// from 1 to 2147483647 reads as the default.
RunRecord ReadRunRecord(platform::FileSystem& fs, std::string_view programDirectory);

// Stores the window's texts, then the record, value by value in this order. The key of a packed
// plan is written for one, and for any other only where it stands already, so that a file of
// plans by folders alone stays as it was. A value that cannot
// be stored ends it with platform::Error; the values stored before it stay.
void WriteRunRecord(platform::FileSystem& fs, std::string_view programDirectory,
                    const PlannerTexts& texts, const RunRecord& record);

}  // namespace common
