#include "merger/WriteMergeBatch.h"

#include <string>

#include "common/Cp932.h"
#include "common/IndexFolder.h"
#include "common/NamazuCommands.h"
#include "common/ScriptText.h"
#include "common/Texts.h"
#include "merger/ListSubFolders.h"
#include "platform/Error.h"

namespace merger {

namespace {

class Script {
 public:
  explicit Script(std::unique_ptr<platform::OutputFile> file) : file_(std::move(file)) {}
  void Line(const std::string& text) { file_->Write(text + "\r\n"); }
  void Close() { file_->Close(); }

 private:
  std::unique_ptr<platform::OutputFile> file_;
};

std::string Copy(const std::string& from, const std::string& to) {
  return "xcopy /Y /C " + common::ScriptArgument(from) + " " + common::ScriptArgument(to);
}

std::string MakeFolder(const std::string& path) {
  return "mkdir " + common::ScriptArgument(path);
}

}  // namespace

void WriteMergeBatch(platform::FileSystem& fs, const std::string& indexFolderText,
                     const common::RunRecord& record, common::RunObserver& observer) {
  namespace t = common::texts;
  if (indexFolderText.empty())
    throw platform::Error(std::string(t::kFolderNotGiven), std::string(t::kIndexFolder));
  // Absolute and with whole characters, as the planner makes it, so both scripts name the same
  // group folders and cm.bat does not depend on the folder it is run in.
  const std::string d = common::cp932::WithTrailingBackslash(fs.FullPath(indexFolderText));
  auto hasIndex = [&](const std::string& name) {
    return fs.FileExists(d + name + "\\" + std::string(common::namazu::kIndexFile));
  };

  // Built first: a path that cannot go into a script ends the run before cm.bat is touched.
  const std::string finalIndex = common::namazu::FinalIndexCommand(d, record.sourceFolder);

  ListSubFolders(fs, d, observer);

  Script script(fs.Create(d + "cm.bat"));
  script.Line("rem");

  std::int32_t round = 0;
  std::int32_t inputcount = record.groupCount;
  std::string lastresult;
  // A single group needs no merge: its own folder is the result when it holds an index.
  if (record.groupCount == 1 && hasIndex(common::GroupFolderName(1, 1)))
    lastresult = common::GroupFolderName(1, 1);

  while (inputcount > 1) {
    script.Line("rem " + std::to_string(inputcount));
    std::int32_t pending = 0;
    std::int32_t resultcount = 0;
    ++round;
    std::string previous;
    // 64 bits, so a recorded count of 2147483647 cannot overflow the counter.
    for (std::int64_t k = 1; k <= inputcount; ++k) {
      std::string current = common::GroupFolderName(round, k);
      // Later rounds take the result folders that the script itself makes.
      if (round == 1 && !hasIndex(current)) continue;
      if (++pending == 2) {
        lastresult = common::GroupFolderName(round + 1, ++resultcount);
        script.Line(MakeFolder(d + lastresult));
        script.Line(common::namazu::MergeCommand(d + lastresult, d + previous, d + current));
        pending = 0;
      }
      previous = std::move(current);
    }
    if (pending == 1) {
      lastresult = common::GroupFolderName(round + 1, ++resultcount);
      script.Line(MakeFolder(d + lastresult));
      script.Line(Copy(d + previous, d + lastresult));
    }
    inputcount = resultcount;
  }

  script.Line("rem " + std::to_string(inputcount));
  // With no result there is nothing to copy; copying the index folder onto itself fails.
  if (!lastresult.empty()) script.Line(Copy(d + lastresult, d));
  script.Line("rem " + std::to_string(inputcount));
  // Plain "cd" would not change the drive.
  script.Line("cd /d " + common::ScriptArgument(d));
  script.Line(finalIndex);
  script.Close();
}

}  // namespace merger
