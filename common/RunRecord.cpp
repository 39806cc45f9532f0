#include "common/RunRecord.h"

#include "common/IntegerRule.h"
#include "common/Settings.h"
#include "common/Texts.h"

namespace common {

namespace t = texts;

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
  read.fileLimit = settings.ReadText(t::kSectionLimits, t::kLimitFileCount, "1000");
  read.sizeLimit = settings.ReadText(t::kSectionLimits, t::kLimitFolderSize, "100000000");
  return read;
}

RunRecord ReadRunRecord(platform::FileSystem& fs, std::string_view programDirectory) {
  Settings settings(fs, SettingsPath(programDirectory));
  RunRecord read;
  read.sourceFolder = settings.ReadText(t::kSectionResult, t::kTargetSourceFolder, "");
  read.indexFolder = settings.ReadText(t::kSectionResult, t::kIndexFolder, "");
  read.groupCount = settings.ReadInteger(t::kSectionResult, t::kFolderCount, 0);
  return read;
}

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
  settings.WriteInteger(t::kSectionResult, t::kFolderCount, record.groupCount);
  settings.WriteText(t::kSectionResult, t::kTargetSourceFolder, record.sourceFolder);
  settings.WriteText(t::kSectionResult, t::kIndexFolder, record.indexFolder);
}

}  // namespace common
