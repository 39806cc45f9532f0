/*
 * Builds the index script's lines from groups and reads a script's bytes back into the same kind
 * of groups. For writing, a planned group gets its paths derived from the index folder and its
 * number, and the script functions turn its fields into lines. For reading, the bytes are split
 * into lines, each line is classified once, and a single forward pass joins neighbouring lines
 * into group parts and gathers the remaining ones into loose parts. That pass carries the current
 * folder along, from which relative paths are resolved.
 */
#include "common/IndexScript.h"

#include "common/IndexFolder.h"
#include "common/Namazu.h"
#include "common/ScriptLine.h"
#include "common/TargetList.h"
#include "platform/PathText.h"

namespace common {

namespace {

namespace path = platform::path;
using script::Line;
using What = Line::What;

std::string Joined(std::string_view a, std::string_view b) {
  return std::string(a) + std::string(b);
}

// The lines of a script, each read once.
struct ReadLines {
  // A reference, not a copy: the vector passed in must outlive this object. `read[i]` describes
  // `lines[i]`.
  const std::vector<std::string>& lines;
  std::vector<Line> read;

  explicit ReadLines(const std::vector<std::string>& text) : lines(text) {
    read.reserve(lines.size());
    for (const std::string& line : lines) read.push_back(script::ReadLine(line));
  }
  // The next line after `i` that does something; npos at the end.
  std::size_t Next(std::size_t i) const {
    for (++i; i < read.size(); ++i)
      if (read[i].what != What::kNothing) return i;
    return std::string::npos;
  }
  // Accepts the npos that Next returns and answers false for it, so callers need no separate check
  // for the end.
  bool Is(std::size_t i, What what) const { return i < read.size() && read[i].what == what; }
};

}  // namespace

// Folder and name are joined without a separator, hence the trailing backslash: "D:\idx\" and
// number 1 give D:\idx\1_0001, with its .log and .err beside it. The checker gets the same two
// paths that the indexer's output goes to.
IndexGroup PlannedGroup(std::string_view indexFolder, std::int64_t number,
                        std::string_view sourceFolder, std::string_view programDirectory) {
  IndexGroup group;
  group.groupFolder = Joined(indexFolder, GroupFolderName(1, number));
  group.sourceFolder = std::string(sourceFolder);
  group.logFile = group.groupFolder + ".log";
  group.errorFile = group.groupFolder + ".err";
  group.checker = CheckerCall{Joined(programDirectory, namazu::kCheckerName), group.logFile,
                              group.errorFile, std::string(kSummaryLog)};
  return group;
}

IndexGroup ListedGroup(std::string_view indexFolder, std::int64_t number,
                       std::string_view programDirectory) {
  // The source folder stays empty; it is the filled target list that makes IndexScriptLines choose
  // the list form of the indexer's line.
  IndexGroup group = PlannedGroup(indexFolder, number, "", programDirectory);
  group.targetList = TargetListPath(group.groupFolder);
  return group;
}

std::vector<std::string> IndexScriptLines(const std::vector<IndexGroup>& groups) {
  std::vector<std::string> lines;
  lines.reserve(groups.size() * 3);
  for (const IndexGroup& group : groups) {
    if (group.makesFolder) lines.push_back(script::MakeFolderLine(group.groupFolder));
    lines.push_back(group.targetList.empty()
                        ? script::IndexLine(group.groupFolder, group.sourceFolder, group.update,
                                            group.logFile, group.errorFile)
                        : script::IndexListLine(group.groupFolder, group.targetList, group.update,
                                                group.logFile, group.errorFile));
    if (const auto& c = group.checker)
      lines.push_back(script::CheckerLine(c->program, c->logFile, c->errorFile, c->summaryLog));
  }
  return lines;
}

std::size_t IndexScript::GroupCount() const {
  std::size_t count = 0;
  for (const Part& part : parts)
    if (part.group) ++count;
  return count;
}

IndexScript ReadIndexScript(std::string_view bytes, std::string_view indexFolder) {
  const std::vector<std::string> lines = ScriptLines(bytes);
  const ReadLines read(lines);
  std::string current(indexFolder);  // where relative paths start
  // An empty path stays empty, so a redirection or list that the line lacks still reads as absent.
  // `current` is captured by reference, so a folder change applies to the lines after it.
  auto resolved = [&](const std::string& p) { return p.empty() ? p : path::Resolved(current, p); };
  auto isGroupLine = [&](std::size_t i) {
    return read.Is(i, What::kIndex) && IsGroupFolder(resolved(read.read[i].folder), indexFolder);
  };

  IndexScript script;
  IndexScript::Part loose;
  bool groupSeen = false;
  auto flushLoose = [&] {
    if (!loose.lines.empty()) script.parts.push_back(std::move(loose));
    loose = IndexScript::Part();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (read.Is(i, What::kNothing)) continue;
    std::size_t index = i;
    if (read.Is(i, What::kMakeFolder)) {
      // A mkdir line joins a group only when the next line that does something indexes into that
      // same folder. Otherwise `index` stays at `i` and the line is kept as a loose one.
      const std::size_t next = read.Next(i);
      if (isGroupLine(next) &&
          path::SameFolder(resolved(read.read[i].folder), resolved(read.read[next].folder)))
        index = next;
    }
    if (!isGroupLine(index)) {
      // A folder change before the first group holds for every group: runplan carries those
      // lines into each group's job.
      if (!groupSeen && read.Is(i, What::kChangeFolder))
        current = path::WithTrailingBackslash(path::FolderKey(resolved(read.read[i].folder)));
      // Skipped blank lines and remarks may lie between loose lines, so only the first one's
      // number is known; the others cannot be counted on from it.
      if (loose.lines.empty()) loose.firstLine = i + 1;
      loose.lines.push_back(lines[i]);
      continue;
    }
    // The loose lines gathered so far must be stored before the group, or the parts would leave
    // the script's order.
    flushLoose();
    groupSeen = true;
    IndexScript::Part part;
    part.firstLine = i + 1;
    IndexGroup group;
    group.makesFolder = index != i;
    if (group.makesFolder) part.lines.push_back(lines[i]);
    const Line& run = read.read[index];
    part.lines.push_back(lines[index]);
    group.groupFolder = resolved(run.folder);
    group.sourceFolder = resolved(run.indexed);
    group.targetList = resolved(run.targetList);
    group.logFile = resolved(run.output);
    group.errorFile = resolved(run.errors);
    group.update = run.update;
    // Keeps the loop from reading the indexer's line twice. With mkdir at index 4, a remark at 5
    // and the indexer at 6, `i` becomes 6 and the remark lands in no part.
    i = index;
    const std::size_t check = read.Next(index);
    if (read.Is(check, What::kChecker)) {
      const Line& checker = read.read[check];
      part.lines.push_back(lines[check]);
      CheckerCall call;
      call.program = checker.program;
      const std::vector<std::string>& a = checker.arguments;
      // Arguments that are not there leave their fields empty; the words are not compared with the
      // group's own log and error files.
      if (a.size() > 0) call.logFile = a[0];
      if (a.size() > 1) call.errorFile = a[1];
      if (a.size() > 2) call.summaryLog = a[2];
      group.checker = std::move(call);
      i = check;
    }
    part.group = std::move(group);
    script.parts.push_back(std::move(part));
  }
  // Lines after the last group are still waiting in `loose` here.
  flushLoose();
  return script;
}

// Empty lines are kept, so that a line's index plus one is its number in the script. A final line
// feed adds no further line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> ScriptLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line;
    line.reserve(end - start);
    for (char c : bytes.substr(start, end - start))
      if (c != '\r') line += c;
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace common
