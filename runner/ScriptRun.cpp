#include "runner/ScriptRun.h"

#include "platform/Error.h"
#include "runner/PathText.h"

namespace runner {

std::string ScriptRun::Folder() const {
  return FolderOf(scriptPath);
}

std::string ScriptRun::Path(std::string_view pathText) const {
  return Resolved(Folder(), pathText);
}

void ScriptRun::Say(std::string_view line) const {
  system.WriteOut(std::string(line) + "\r\n");
}

void ScriptRun::ShowOutput(JobFiles& files, std::size_t number) const {
  std::string output;
  try {
    output = files.Finish(number);
  } catch (const platform::Error& error) {
    Say("runplan: " + std::string(error.what()));
  }
  if (output.empty()) return;
  if (output.back() != '\n') output += "\r\n";
  system.WriteOut(output);
}

}  // namespace runner
