/*
 * Keeps the planner window's texts and the record of the last plan in the settings file of the
 * program directory. The two folder keys stand in two sections: one holds what the user typed, the
 * other what the plan used, so editing the window's texts does not alter the record. Each function
 * opens the settings anew, and the state between calls lives in the file alone.
 */
#include "common/RunRecord.h"

#include "common/IntegerRule.h"
#include "common/Settings.h"
#include "common/Texts.h"

namespace common {

namespace t = texts;

namespace {

// Blanks are trimmed at the ends only: " 4096 " gives 4096, while "4 096", "-1", "0" and an empty
// text give the default.
std::int64_t CeilingOf(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  if (first == std::string_view::npos) return set::kDefaultIndexFileCeiling;
  std::int64_t value = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return set::kDefaultIndexFileCeiling;
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so the value is still small when it is multiplied again and a very
    // long number cannot overflow.
    if (value > set::kHighestIndexFileCeiling) return set::kDefaultIndexFileCeiling;
  }
  return value > 0 ? value : set::kDefaultIndexFileCeiling;
}

}  // namespace

std::int32_t FileLimitOf(const PlannerTexts& texts) {
  return IntegerOr(texts.fileLimit, kFallbackFileLimit);
}

std::int32_t SizeLimitOf(const PlannerTexts& texts) {
  return IntegerOr(texts.sizeLimit, kFallbackSizeLimit);
}

PlannerTexts ReadPlannerTexts(platform::FileSystem& fs, std::string_view programDirectory) {
  Settings settings(fs, SettingsPath(programDirectory));
  PlannerTexts read;
  read.sourceFolder = settings.ReadText(t::kSectionFileNames, t::kTargetSourceFolder, "");
  read.indexFolder = settings.ReadText(t::kSectionFileNames, t::kIndexFolder, "");
  // The 1000 here stands in for a missing key. The fallback in FileLimitOf is a different value
  // and applies to a text that is present but no integer.
  read.fileLimit = settings.ReadText(t::kSectionLimits, t::kLimitFileCount, "1000");
  read.sizeLimit = settings.ReadText(t::kSectionLimits, t::kLimitFolderSize, "100000000");
  read.pack = settings.ReadInteger(t::kSectionResult, t::kPackedKey, 0) != 0;
  return read;
}

RunRecord ReadRunRecord(platform::FileSystem& fs, std::string_view programDirectory) {
  Settings settings(fs, SettingsPath(programDirectory));
  RunRecord read;
  read.sourceFolder = settings.ReadText(t::kSectionResult, t::kTargetSourceFolder, "");
  read.indexFolder = settings.ReadText(t::kSectionResult, t::kIndexFolder, "");
  read.groupCount = settings.ReadInteger(t::kSectionResult, t::kFolderCount, 0);
  read.indexFileCeiling = CeilingOf(settings.ReadText(t::kSectionLimits, t::kIndexFileCeiling, ""));
  read.packed = settings.ReadInteger(t::kSectionResult, t::kPackedKey, 0) != 0;
  return read;
}

// The stored number is returned as it is, also when it is 0 or above 100; the caller has to treat
// those as compaction turned off.
std::int32_t ReadCompactionShare(platform::FileSystem& fs, std::string_view programDirectory) {
  return Settings(fs, SettingsPath(programDirectory))
      .ReadInteger(t::kSectionResult, t::kCompactionShare, kDefaultCompactionShare);
}

void WriteRunRecord(platform::FileSystem& fs, std::string_view programDirectory,
                    const PlannerTexts& texts, const RunRecord& record) {
  Settings settings(fs, SettingsPath(programDirectory));
  settings.WriteText(t::kSectionFileNames, t::kTargetSourceFolder, texts.sourceFolder);
  settings.WriteText(t::kSectionFileNames, t::kIndexFolder, texts.indexFolder);
  settings.WriteText(t::kSectionLimits, t::kLimitFileCount, texts.fileLimit);
  settings.WriteText(t::kSectionLimits, t::kLimitFolderSize, texts.sizeLimit);
  // The record's ceiling is not written: it is set by hand in the file, and a new plan leaves it
  // as it stands.
  settings.WriteInteger(t::kSectionResult, t::kFolderCount, record.groupCount);
  settings.WriteText(t::kSectionResult, t::kTargetSourceFolder, record.sourceFolder);
  settings.WriteText(t::kSectionResult, t::kIndexFolder, record.indexFolder);
  constexpr std::string_view kNone = "\x01";  // no value a file can hold
  // Reading with kNone as the default tells a missing key from a stored one. After a packed plan,
  // a plan by folders must write 0 over the old 1, or the next reader would take it for packed.
  if (record.packed || settings.ReadText(t::kSectionResult, t::kPackedKey, kNone) != kNone)
    settings.WriteInteger(t::kSectionResult, t::kPackedKey, record.packed ? 1 : 0);
}

}  // namespace common
