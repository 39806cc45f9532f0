/*
 * Builds the command lines for indexing, checking and merging as plain text, passing each path
 * through ScriptArgument or ScriptRedirect.
 */
#include "common/NamazuCommands.h"

#include "common/IndexFolder.h"
#include "common/ScriptText.h"

namespace common::namazu {

namespace {
// std::string's + takes no string_view, hence the copies.
std::string Joined(std::string_view a, std::string_view b) {
  return std::string(a) + std::string(b);
}
}  // namespace

// The suffixes are appended directly, so the group comes without a trailing backslash: D:\idx\0001
// logs to D:\idx\0001.log.
std::string IndexGroupCommand(std::string_view group, std::string_view source) {
  return "cmd /c mknmz -U -O " + ScriptArgument(group) + " " + ScriptArgument(source) + " " +
         ScriptRedirect(1, Joined(group, ".log")) + " " + ScriptRedirect(2, Joined(group, ".err"));
}

// The directory must end in its backslash, since the checker's name is joined straight onto it.
std::string CheckGroupCommand(std::string_view programDirectory, std::string_view group) {
  return ScriptArgument(Joined(programDirectory, kCheckerName)) + " " +
         ScriptArgument(Joined(group, ".log")) + " " + ScriptArgument(Joined(group, ".err")) + " " +
         std::string(common::kSummaryLog);
}

std::string MergeCommand(std::string_view result, std::string_view first, std::string_view second) {
  return "cmd /c nmzmerge " + ScriptArgument(result) + " " + ScriptArgument(first) + " " +
         ScriptArgument(second);
}

// The log names carry no folder and land wherever the command runs.
std::string FinalIndexCommand(std::string_view indexFolder, std::string_view sourceFolder) {
  return "cmd /c mknmz -U -s -O " + ScriptArgument(indexFolder) + " " +
         ScriptArgument(sourceFolder) + " 1>99mknmz.log 2>99mknmz.err";
}

}  // namespace common::namazu
