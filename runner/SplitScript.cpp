/*
 * Cuts the text of a batch script into jobs and puts them in stages. SplitScript looks at the
 * shape of each line to learn the script's kind, then passes the same lines to SplitIndexBatch or
 * SplitMergeBatch, which shape them again and walk them with one index. Both join a mkdir line to
 * the line it prepares and move the index past what they took, so no line lands in two jobs. Index
 * jobs keep the script's order, while merge jobs are gathered by round first.
 */
#include <map>

#include "common/IndexFolder.h"

#include "runner/LineShape.h"
#include "runner/PathText.h"
#include "runner/Script.h"

namespace runner {

namespace {

using What = LineShape::What;

// The round of a result folder such as "D:\idx\2_0001\"; 0 for any other folder.
int RoundOf(std::string_view folder) {
  return common::GroupFolderRound(NameOf(FolderKey(folder)));
}

// Holds a reference to the caller's lines, which must outlive it; shapes[i] belongs to lines[i].
struct ShapedLines {
  const std::vector<std::string>& lines;
  std::vector<LineShape> shapes;

  explicit ShapedLines(const std::vector<std::string>& text) : lines(text) {
    for (const std::string& line : lines) shapes.push_back(ShapeOf(line));
  }
  // The next line after `i` that does something; npos at the end.
  std::size_t Next(std::size_t i) const {
    for (++i; i < shapes.size(); ++i)
      if (shapes[i].what != What::kNothing) return i;
    return std::string::npos;
  }
  // An index past the end, npos included, is answered with false, so the result of Next can be
  // passed in unchecked.
  bool Is(std::size_t i, What what) const { return i < shapes.size() && shapes[i].what == what; }
  bool SameFolder(std::size_t a, std::size_t b) const {
    return FolderKey(shapes[a].folder) == FolderKey(shapes[b].folder);
  }
};

Job NewJob(Job::Kind kind, std::size_t line) {
  Job job;
  job.kind = kind;
  job.firstLine = line + 1;
  return job;
}

// Consecutive jobs that may run side by side share a stage; any other job is a stage alone.
void AddJob(Script& script, Job job, bool sideBySide) {
  // Only the last stage can be joined, and only by a job of the same kind. Two groups, a loose
  // line and a third group thus give the stages {0, 1}, {2}, {3}: the loose line waits for the
  // groups before it and holds back the one after.
  const bool joins = sideBySide && !script.stages.empty() &&
                     script.jobs[script.stages.back().back()].kind == job.kind;
  script.jobs.push_back(std::move(job));
  if (!joins) script.stages.emplace_back();
  script.stages.back().push_back(script.jobs.size() - 1);
}

}  // namespace

std::vector<std::string> ScriptLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line feed at the very end adds no empty line: "a\r\nb\n" gives "a" and "b", and so does the
  // same text without its last line feed.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line;
    for (char c : bytes.substr(start, end - start))
      if (c != '\r') line += c;
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

Script SplitIndexBatch(const std::vector<std::string>& lines) {
  const ShapedLines shaped(lines);
  Script script;
  script.kind = ScriptKind::kIndex;
  Job loose;  // lines of no group so far, run together in their place
  auto flushLoose = [&] {
    if (!loose.lines.empty()) AddJob(script, std::move(loose), false);
    // The moved-from job is replaced, since the tests for empty lines below rely on a fresh one.
    loose = Job();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (shaped.Is(i, What::kNothing)) continue;
    std::size_t index = i;
    if (shaped.Is(i, What::kMakeFolder)) {
      const std::size_t next = shaped.Next(i);
      // A mkdir belongs to a group only when the next line that does something indexes into that
      // same folder; otherwise it is a loose line.
      if (shaped.Is(next, What::kGroupIndex) && shaped.SameFolder(i, next)) index = next;
    }
    if (!shaped.Is(index, What::kGroupIndex)) {
      if (loose.lines.empty()) loose = NewJob(Job::Kind::kLines, i);
      loose.lines.push_back(lines[i]);
      continue;
    }
    // Loose lines collected so far must become a job before the group does, or they would run
    // after it.
    flushLoose();
    Job group = NewJob(Job::Kind::kGroup, i);
    if (index != i) group.lines.push_back(lines[i]);
    const LineShape& run = shaped.shapes[index];
    group.lines.push_back(lines[index]);
    group.folder = run.folder;
    group.logRedirect = run.output;
    group.errorRedirect = run.errors;
    i = index;
    // A checker line counts as the group's only when nothing but idle lines stands between them;
    // any other checker line is run as a loose one. Arguments it lacks leave their fields empty.
    const std::size_t check = shaped.Next(index);
    if (shaped.Is(check, What::kChecker)) {
      const std::vector<std::string>& arguments = shaped.shapes[check].arguments;
      group.lines.push_back(lines[check]);
      if (arguments.size() > 0) group.checkedLog = arguments[0];
      if (arguments.size() > 1) group.checkedErrors = arguments[1];
      if (arguments.size() > 2) group.summaryLog = arguments[2];
      i = check;
    }
    AddJob(script, std::move(group), true);
  }
  flushLoose();
  return script;
}

Script SplitMergeBatch(const std::vector<std::string>& lines) {
  const ShapedLines shaped(lines);
  // The map sorts by round number, so a round 3 line written above a round 2 line still runs after
  // it; within a round the script's order stays.
  std::map<int, std::vector<Job>> rounds;
  Job rest = NewJob(Job::Kind::kLines, 0);
  auto intoRound = [&](std::size_t i) {
    const LineShape& shape = shaped.shapes[i];
    // A merge or copy into a folder without a round in its name is left to the rest. The shape is
    // read without a bounds check, so callers must rule out npos first.
    return (shape.what == What::kMerge || shape.what == What::kCopy) && RoundOf(shape.folder) > 0;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t index = i;
    if (shaped.Is(i, What::kMakeFolder)) {
      const std::size_t next = shaped.Next(i);
      if (next != std::string::npos && intoRound(next) && shaped.SameFolder(i, next)) index = next;
    }
    if (!intoRound(index)) {
      // Only blank lines are dropped here; other lines that do nothing stay among the rest.
      if (shaped.Is(i, What::kNothing) && lines[i].find_first_not_of(" \t") == std::string::npos)
        continue;
      if (rest.lines.empty()) rest.firstLine = i + 1;
      rest.lines.push_back(lines[i]);
      continue;
    }
    const LineShape& shape = shaped.shapes[index];
    Job job = NewJob(Job::Kind::kMerge, i);
    if (index != i) job.lines.push_back(lines[i]);
    job.lines.push_back(lines[index]);
    job.folder = shape.folder;
    job.inputs = shape.inputs;
    job.round = RoundOf(shape.folder);
    rounds[job.round].push_back(std::move(job));
    i = index;
  }
  Script script;
  script.kind = ScriptKind::kMerge;
  for (auto& [round, jobs] : rounds) {
    script.stages.emplace_back();
    for (Job& job : jobs) {
      script.jobs.push_back(std::move(job));
      script.stages.back().push_back(script.jobs.size() - 1);
    }
  }
  // Added last and not side by side, so it gets a stage of its own behind all rounds.
  if (!rest.lines.empty()) AddJob(script, std::move(rest), false);
  return script;
}

Script SplitScript(std::string_view bytes) {
  const std::vector<std::string> lines = ScriptLines(bytes);
  bool index = false;
  bool merge = false;
  for (const std::string& line : lines) {
    const What what = ShapeOf(line).what;
    // Lines of other shapes, such as mkdir, speak for neither kind.
    index = index || what == What::kGroupIndex || what == What::kChecker;
    merge = merge || what == What::kMerge || what == What::kCopy || what == What::kFinalIndex;
  }
  if (index && merge)
    throw ScriptError(
        "it holds the lines of both: the group runs of a ci.bat and the merges of a cm.bat");
  if (!index && !merge)
    throw ScriptError("it holds no line that runs mknmz, nmzmerge, xcopy or the checker");
  return index ? SplitIndexBatch(lines) : SplitMergeBatch(lines);
}

}  // namespace runner
