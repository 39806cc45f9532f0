#include "runner/ScriptRun.h"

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

void ScriptRun::ShowOutput(std::string_view output) const {
  if (output.empty()) return;
  std::string block(output);
  if (block.back() != '\n') block += "\r\n";
  system.WriteOut(block);
}

}  // namespace runner
