#include "runner/ScriptRun.h"

#include "platform/Error.h"
#include "runner/MoveAside.h"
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

void ScriptRun::KeepAside(const std::vector<std::string_view>& paths) const {
  std::vector<std::string> resolved;
  for (std::string_view path : paths) resolved.push_back(Path(path));
  for (const Moved& moved : MoveAside(fs, resolved))
    Say("runplan: kept " + moved.from + " as " + NameOf(moved.to));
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
