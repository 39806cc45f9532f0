/*
 * Tells what one script line does by splitting it with ReadBatchLine and matching its first word
 * against a few commands. The tests run in order, and the first command that matches settles the
 * answer; a line that fits no shape stays kOther, the default. Only for the indexer and the merger
 * is a leading cmd /c taken off first.
 */
#include "runner/LineShape.h"

#include "common/NamazuCommands.h"
#include "runner/BatchLine.h"
#include "runner/PathText.h"

namespace runner {

namespace {

namespace namazu = common::namazu;
using What = LineShape::What;
using Words = std::vector<std::string>;

bool IsRemark(const Words& words) {
  return NamesProgram(words[0], "rem") || words[0].rfind("::", 0) == 0;
}

// The tool's own words of "cmd /c TOOL ..." or of "TOOL ..." written without cmd.
Words ToolWords(const Words& words) {
  // More than two words are required, so a bare "cmd /c" comes back whole and the caller can still
  // read tool[0].
  if (words.size() > 2 && NamesProgram(words[0], "cmd") && (words[1] == "/c" || words[1] == "/C"))
    return Words(words.begin() + 2, words.end());
  return words;
}

LineShape IndexLine(const Words& tool, const BatchLine& line) {
  LineShape shape;
  bool update = false;
  for (std::size_t i = 1; i < tool.size(); ++i) {
    if (tool[i] == "-s") update = true;
    // The folder after -O is a value, never an option, whatever it is named.
    if (tool[i] == "-O" && i + 1 < tool.size()) shape.folder = tool[++i];
  }
  // Without a folder after -O the line stays kOther, and its redirections are not reported.
  if (shape.folder.empty()) return shape;
  shape.what = update ? What::kFinalIndex : What::kGroupIndex;
  for (const Redirection& redirection : line.redirections) {
    if (redirection.stream == 1) shape.output = redirection.target;
    if (redirection.stream == 2) shape.errors = redirection.target;
  }
  return shape;
}

}  // namespace

LineShape ShapeOf(std::string_view text) {
  const BatchLine line = ReadBatchLine(text);
  LineShape shape;
  const Words& words = line.words;
  if (words.empty() && line.redirections.empty()) {
    shape.what = What::kNothing;
    return shape;
  }
  // Redirections alone, or a compound line, stay kOther; past here words[0] exists, which the
  // tests below rely on.
  if (words.empty() || line.compound) return shape;
  if (IsRemark(words)) {
    shape.what = What::kNothing;
    return shape;
  }
  if ((NamesProgram(words[0], "mkdir") || NamesProgram(words[0], "md")) && words.size() == 2) {
    shape.what = What::kMakeFolder;
    shape.folder = words[1];
    return shape;
  }
  if (NamesProgram(words[0], namazu::kCheckerName)) {
    shape.what = What::kChecker;
    shape.arguments.assign(words.begin() + 1, words.end());
    return shape;
  }
  if (NamesProgram(words[0], "xcopy")) {
    Words paths;
    // Switches may stand anywhere: xcopy /Y /C A F leaves A and F, while one path or three leave
    // the line kOther.
    for (std::size_t i = 1; i < words.size(); ++i)
      if (words[i].rfind('/', 0) != 0) paths.push_back(words[i]);
    if (paths.size() == 2) {
      shape.what = What::kCopy;
      shape.inputs = {paths[0]};
      shape.folder = paths[1];
    }
    return shape;
  }
  const Words tool = ToolWords(words);
  if (NamesProgram(tool[0], namazu::kIndexerName)) return IndexLine(tool, line);
  if (NamesProgram(tool[0], namazu::kMergerName) && tool.size() == 4) {
    shape.what = What::kMerge;
    shape.folder = tool[1];
    shape.inputs = {tool[2], tool[3]};
  }
  return shape;
}

}  // namespace runner
