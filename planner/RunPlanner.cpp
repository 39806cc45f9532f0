#include <cstdio>
#include <string>

#include "common/Cp932.h"
#include "common/IntegerRule.h"
#include "common/NamazuCommands.h"
#include "common/ScriptText.h"
#include "common/Settings.h"
#include "common/Texts.h"
#include "planner/TForm1.h"
#include "platform/Error.h"

namespace planner {

namespace {

constexpr std::int32_t kFallbackFileNum = 3000;
constexpr std::int32_t kFallbackFileSiz = 50000000;

std::string GroupFolder(const std::string& destfolder, std::int32_t group) {
  char number[16];
  std::snprintf(number, sizeof number, "1_%4.4d", group);
  return destfolder + number;
}

void WriteLine(platform::OutputFile& file, const std::string& line) {
  file.Write(line + "\r\n");
}

// An entry is "found in" a neighbour when its bytes occur anywhere in the neighbour's path.
bool FoundIn(const std::string& entry, const std::string& text) {
  return !entry.empty() && !text.empty() && text.find(entry) != std::string::npos;
}

}  // namespace

void TForm1::RunPlanner(const std::string& srcText, const std::string& destText,
                        const std::string& limitFileNumText, const std::string& limitFileSizText) {
  if (srcText.empty())
    throw platform::Error(std::string(common::texts::kFolderNotGiven),
                          std::string(common::texts::kTargetSourceFolder));
  if (destText.empty())
    throw platform::Error(std::string(common::texts::kFolderNotGiven),
                          std::string(common::texts::kIndexFolder));
  const std::string source = common::cp932::WithTrailingBackslash(srcText);
  // A source that cannot be searched at all is refused, not planned as an empty tree.
  fs_.FindFirst(source + "*.*");

  destfolder = common::cp932::WithTrailingBackslash(destText);
  fs_.MakeFolders(destfolder);  // a folder not made shows when ci.bat is created

  limitfilenum = common::IntegerOr(limitFileNumText, kFallbackFileNum);
  limitfilesiz = common::IntegerOr(limitFileSizText, kFallbackFileSiz);

  ListBox1.Clear();

  totalfilenum = 0;
  std::int32_t filenum = 0;
  std::int64_t filesiz = 0;
  std::int32_t level = 0;
  walk.Reset();

  try {
    WalkFolder(source, filenum, filesiz, level);
  } catch (const WalkLimitReached&) {
    app_.ShowMessage(std::string(common::texts::kBufferOverflow));
    app_.Terminate(1);
  }

  ListBox1.Add(std::to_string(totalfilenum));

  // A path that cannot go into a script ends the run before ci.bat is touched.
  common::ScriptArgument(GroupFolder(destfolder, 1));
  common::ScriptArgument(programdirectory);
  for (const std::string& entry : walk.planlist) common::ScriptArgument(entry);

  auto script = fs_.Create(destfolder + "ci.bat");
  const std::int32_t groupnum = WriteIndexBatch(*script);
  try {
    WriteRunRecord(groupnum, source);
  } catch (const platform::Error&) {
    // ci.bat is whole; only the settings file failed. A failed close reports instead.
    script->Close();
    throw;
  }
  script->Close();
}

// The window's texts as they stand now, then the run record.
void TForm1::WriteRunRecord(std::int32_t groupnum, const std::string& source) {
  namespace t = common::texts;
  common::Settings settings(fs_, common::SettingsPath(programdirectory));
  settings.WriteText(t::kSectionFileNames, t::kTargetSourceFolder, esrcfolder.Text());
  settings.WriteText(t::kSectionFileNames, t::kIndexFolder, edestfolder.Text());
  settings.WriteText(t::kSectionLimits, t::kLimitFileCount, elimitfilenum.Text());
  settings.WriteText(t::kSectionLimits, t::kLimitFolderSize, elimitfilesiz.Text());
  settings.WriteInteger(t::kSectionResult, t::kFolderCount, groupnum);
  settings.WriteText(t::kSectionResult, t::kTargetSourceFolder, source);
  settings.WriteText(t::kSectionResult, t::kIndexFolder, destfolder);
}

// Lists every plan entry with its class and writes the script lines of each group entry.
std::int32_t TForm1::WriteIndexBatch(platform::OutputFile& script) {
  static const std::string kNone;
  std::int32_t groupnum = 0;
  const auto& plan = walk.planlist;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const std::string& entry = plan[i];
    const std::string& previous = i > 0 ? plan[i - 1] : kNone;
    const std::string& next = i + 1 < plan.size() ? plan[i + 1] : kNone;
    const std::string number = std::to_string(i + 1) + ":";
    if (FoundIn(entry, previous)) {
      ListBox1.Add(number + entry + "*******");
    } else if (FoundIn(entry, next)) {
      ListBox1.Add(number + entry + "======");
    } else {
      ListBox1.Add(number + entry);
      const std::string group = GroupFolder(destfolder, ++groupnum);
      WriteLine(script, "mkdir " + common::ScriptArgument(group));
      WriteLine(script, common::namazu::IndexGroupCommand(group, entry));
      WriteLine(script, common::namazu::CheckGroupCommand(programdirectory, group));
    }
  }
  return groupnum;
}

}  // namespace planner
