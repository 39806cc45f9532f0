/*
 * Writes the command lines of the index and merge scripts and parses such lines back into a Line.
 * The writers pass each path through ScriptArgument, directly or by ScriptRedirect, so a path that
 * cannot be carried throws before a line is returned. ReadLine splits its text with ReadBatchLine,
 * then tries one command form after another on the words. A line that fits none keeps the default
 * kOther, so callers can tell it from a blank or a remark.
 */
#include "common/ScriptLine.h"

#include "common/BatchLine.h"
#include "common/Namazu.h"
#include "common/ScriptText.h"

namespace common::script {

namespace {

using What = Line::What;
using Words = std::vector<std::string>;

// Needs at least one word; ReadLine returns earlier when there is none.
bool IsRemark(const Words& words) {
  return NamesProgram(words[0], "rem") || words[0].rfind("::", 0) == 0;
}

// The tool's own words of "cmd /c TOOL ..." or of "TOOL ..." written without cmd.
Words ToolWords(const Words& words) {
  // More than two words are required so that the result keeps at least the tool's name: a bare
  // "cmd /c" comes back unchanged, and callers can read element 0.
  if (words.size() > 2 && NamesProgram(words[0], "cmd") && (words[1] == "/c" || words[1] == "/C"))
    return Words(words.begin() + 2, words.end());
  return words;
}

// When an option or a target is repeated, the last one wins. Without a folder after -O the line
// stays kOther, though the other fields may already be filled.
Line IndexLine(const Words& tool, const BatchLine& batch) {
  Line line;
  std::string folder;
  for (std::size_t i = 1; i < tool.size(); ++i) {
    // The folder after -O is a value, never an option, whatever it is named.
    if (tool[i] == "-O" && i + 1 < tool.size()) {
      // Stepping over the value keeps it from being read as a target: in "mknmz -O F E", i moves
      // on to F, and only E reaches the last branch. An -O that ends the line has no value and is
      // passed over like an unknown option.
      folder = tool[++i];
    } else if (tool[i] == "-F" && i + 1 < tool.size()) {
      line.targetList = tool[++i];
    } else if (tool[i].rfind("--target-list=", 0) == 0) {
      line.targetList = tool[i].substr(std::string_view("--target-list=").size());
    } else if (tool[i] == "-s") {
      line.update = true;
    } else if (tool[i].rfind('-', 0) != 0) {
      line.indexed = tool[i];
    }
  }
  if (folder.empty()) return line;
  line.what = What::kIndex;
  line.folder = std::move(folder);
  for (const Redirection& redirection : batch.redirections) {
    // A later redirection of the same stream replaces an earlier one.
    if (redirection.stream == 1) line.output = redirection.target;
    if (redirection.stream == 2) line.errors = redirection.target;
  }
  return line;
}

// The indexer's line with its targets already written as script words.
std::string IndexerLine(std::string_view folder, const std::string& targets, bool update,
                        std::string_view log, std::string_view errors) {
  std::string line = update ? "cmd /c mknmz -U -s -O " : "cmd /c mknmz -U -O ";
  line += ScriptArgument(folder) + " " + targets;
  // An empty path must be skipped here, since ScriptArgument leaves it empty and the line would
  // end in a bare "1>".
  if (!log.empty()) line += " " + ScriptRedirect(1, log);
  if (!errors.empty()) line += " " + ScriptRedirect(2, errors);
  return line;
}

}  // namespace

std::string MakeFolderLine(std::string_view folder) {
  return "mkdir " + ScriptArgument(folder);
}

std::string IndexLine(std::string_view folder, std::string_view source, bool update,
                      std::string_view log, std::string_view errors) {
  return IndexerLine(folder, ScriptArgument(source), update, log, errors);
}

std::string IndexListLine(std::string_view folder, std::string_view list, bool update,
                          std::string_view log, std::string_view errors) {
  // The option stays outside ScriptArgument, which would see its blank and quote option and path
  // together as one argument.
  return IndexerLine(folder, "-F " + ScriptArgument(list), update, log, errors);
}

std::string CheckerLine(std::string_view checker, std::string_view log, std::string_view errors,
                        std::string_view summaryLog) {
  return ScriptArgument(checker) + " " + ScriptArgument(log) + " " + ScriptArgument(errors) + " " +
         ScriptArgument(summaryLog);
}

std::string MergeLine(std::string_view result, std::string_view first, std::string_view second) {
  return "cmd /c nmzmerge " + ScriptArgument(result) + " " + ScriptArgument(first) + " " +
         ScriptArgument(second);
}

std::string CopyLine(std::string_view from, std::string_view to) {
  return "xcopy /Y /C " + ScriptArgument(from) + " " + ScriptArgument(to);
}

std::string ChangeFolderLine(std::string_view folder) {
  // Plain "cd" would not change the drive.
  return "cd /d " + ScriptArgument(folder);
}

std::string RemarkLine(std::string_view text) {
  // The text goes in as it is, without the quoting and percent doubling that paths get.
  return text.empty() ? std::string("rem") : "rem " + std::string(text);
}

Line ReadLine(std::string_view text) {
  const BatchLine batch = ReadBatchLine(text);
  Line line;
  const Words& words = batch.words;
  // A line of redirections alone is not blank: it falls through to the next test and stays kOther.
  if (words.empty() && batch.redirections.empty()) {
    line.what = What::kNothing;
    return line;
  }
  // This also guards every words[0] below. It comes before the remark test, so a line flagged
  // compound is kOther even when it starts with rem.
  if (words.empty() || batch.compound) return line;
  if (IsRemark(words)) {
    line.what = What::kNothing;
    return line;
  }
  if ((NamesProgram(words[0], "mkdir") || NamesProgram(words[0], "md")) && words.size() == 2) {
    line.what = What::kMakeFolder;
    line.folder = words[1];
    return line;
  }
  if (NamesProgram(words[0], "cd") || NamesProgram(words[0], "chdir") ||
      NamesProgram(words[0], "pushd")) {
    Words folders;
    for (std::size_t i = 1; i < words.size(); ++i)
      if (words[i] != "/d" && words[i] != "/D") folders.push_back(words[i]);
    // With no folder left, or more than one, the line stays kOther.
    if (folders.size() == 1) {
      line.what = What::kChangeFolder;
      line.folder = folders[0];
    }
    return line;
  }
  if (NamesProgram(words[0], namazu::kCheckerName)) {
    line.what = What::kChecker;
    line.program = words[0];
    line.arguments.assign(words.begin() + 1, words.end());
    return line;
  }
  if (NamesProgram(words[0], "xcopy")) {
    Words paths;
    // Every word that starts with a slash counts as an option wherever it stands, so "xcopy A /Y
    // R" still gives A and R.
    for (std::size_t i = 1; i < words.size(); ++i)
      if (words[i].rfind('/', 0) != 0) paths.push_back(words[i]);
    if (paths.size() == 2) {
      line.what = What::kCopy;
      line.inputs = {paths[0]};
      line.folder = paths[1];
    }
    return line;
  }
  // Only the indexer and the merger are looked for behind "cmd /c"; the forms above match on the
  // line's own first word.
  const Words tool = ToolWords(words);
  if (NamesProgram(tool[0], namazu::kIndexerName)) return IndexLine(tool, batch);
  // Four words are the tool, the result and two inputs; any other count stays kOther.
  if (NamesProgram(tool[0], namazu::kMergerName) && tool.size() == 4) {
    line.what = What::kMerge;
    line.folder = tool[1];
    line.inputs = {tool[2], tool[3]};
  }
  return line;
}

}  // namespace common::script
