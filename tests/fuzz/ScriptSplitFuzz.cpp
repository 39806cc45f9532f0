#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Cp932.h"
#include "common/NamazuCommands.h"
#include "common/ScriptText.h"
#include "platform/Error.h"
#include "runner/LineShape.h"
#include "runner/PathText.h"
#include "runner/Script.h"

namespace {

// What the script writers write, runplan reads back: the folder of a mkdir line, the folder
// and log of a group's mknmz line and the log the checker is given are the path written.
void ReadsBackWhatIsWritten(const std::string& path) {
  // Windows names never hold < > or |; the writer leaves them unquoted.
  for (std::size_t i = 0; i < path.size(); i += common::cp932::CharLength(path, i))
    if (path[i] == '<' || path[i] == '>' || path[i] == '|') return;
  std::string mkdir;
  std::string group;
  std::string check;
  try {
    mkdir = "mkdir " + common::ScriptArgument(path);
    group = common::namazu::IndexGroupCommand(path, path + "\\src\\");
    check = common::namazu::CheckGroupCommand("C:\\tools\\", path);
  } catch (const platform::Error&) {
    return;  // a path no script can carry is refused by the writer
  }
  const std::string key = runner::FolderKey(path);
  const runner::LineShape made = runner::ShapeOf(mkdir);
  if (made.what != runner::LineShape::What::kMakeFolder || runner::FolderKey(made.folder) != key)
    __builtin_trap();
  const runner::LineShape indexed = runner::ShapeOf(group);
  if (indexed.what != runner::LineShape::What::kGroupIndex ||
      runner::FolderKey(indexed.folder) != key || indexed.output != path + ".log" ||
      indexed.errors != path + ".err")
    __builtin_trap();
  const runner::LineShape checked = runner::ShapeOf(check);
  if (checked.what != runner::LineShape::What::kChecker || checked.arguments.size() != 3 ||
      checked.arguments[0] != path + ".log")
    __builtin_trap();
}

// Any script: the jobs take lines of the script in their order, each line at most once, and
// every job belongs to exactly one stage.
void SplitsAnyScript(std::string_view bytes) {
  runner::Script script;
  try {
    script = runner::SplitScript(bytes);
  } catch (const runner::ScriptError&) {
    return;
  }
  const std::vector<std::string> lines = runner::ScriptLines(bytes);
  std::vector<int> used(lines.size(), 0);
  for (const runner::Job& job : script.jobs) {
    if (job.firstLine == 0 || job.firstLine > lines.size()) __builtin_trap();
    std::size_t at = job.firstLine - 1;
    for (const std::string& line : job.lines) {
      while (at < lines.size() && (lines[at] != line || used[at] > 0)) ++at;
      if (at == lines.size()) __builtin_trap();
      ++used[at];
    }
  }
  std::vector<int> staged(script.jobs.size(), 0);
  for (const auto& stage : script.stages)
    for (std::size_t job : stage) ++staged.at(job);
  for (int count : staged)
    if (count != 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && size < 300 && bytes.find_first_of("\r\n") == std::string_view::npos)
    ReadsBackWhatIsWritten(std::string(bytes));
  SplitsAnyScript(bytes);
  return 0;
}
