/*
 * Turns a merge plan into command script lines, and reads such a script back into steps and
 * remaining lines. Writing goes round by round and ends either with one block of lines per part or
 * with a single copy, folder change and index run. Reading is one pass in which a merge or copy
 * into a numbered result folder becomes a step, and other lines that are not blank go to the rest
 * or to the part whose folder they name. Step paths are resolved against the index folder, other
 * paths against the folder that the last cd line set.
 */
#include "common/MergeScript.h"

#include "common/IndexFolder.h"
#include "common/IndexScript.h"
#include "common/IndexSet.h"
#include "common/ScriptLine.h"
#include "platform/PathText.h"

namespace common {

namespace {

namespace path = platform::path;
using script::Line;
using What = Line::What;

// A part's lines: its folder made, the last result of its groups copied in, and its final run
// there over its own targets.
std::vector<std::vector<std::string>> PartLines(const MergePlan& plan) {
  std::vector<std::vector<std::string>> parts;
  for (const SetPart& part : plan.parts) {
    parts.push_back({script::MakeFolderLine(path::FolderKey(part.folder)),
                     script::CopyLine(part.copied, part.folder),
                     script::ChangeFolderLine(part.folder),
                     script::IndexListLine(part.folder, part.targetList, true, script::kFinalLog,
                                           script::kFinalErrors)});
  }
  return parts;
}

// The rest of part `number`, made when its first line is read.
MergeScript::Rest& PartRest(MergeScript& script, int number) {
  for (MergeScript::Rest& part : script.parts)
    if (part.part == number) return part;
  // Growing the vector can move the parts already in it, so a returned reference holds only until
  // the next new part. The reader therefore fetches it anew for each line.
  MergeScript::Rest& part = script.parts.emplace_back();
  part.part = number;
  part.folder = script.indexFolder + set::PartFolderName(number) + "\\";
  return part;
}

}  // namespace

std::vector<std::string> MergeScriptLines(const MergePlan& plan) {
  const std::string& d = plan.indexFolder;
  // Built first: a path that cannot go into a script ends the writing before a line is out.
  const std::string finalRun =
      script::IndexLine(d, plan.sourceFolder, true, script::kFinalLog, script::kFinalErrors);
  const std::vector<std::vector<std::string>> parts = PartLines(plan);
  std::vector<std::string> lines = {script::RemarkLine()};
  for (const MergeRound& round : plan.rounds) {
    lines.push_back(script::RemarkLine(std::to_string(round.inputsTried)));
    for (const MergeStep& step : round.steps) {
      if (step.makesFolder) lines.push_back(script::MakeFolderLine(step.result));
      // One input makes a copy, two make a merge. For a step without inputs, at() throws
      // std::out_of_range instead of letting a broken line into the script.
      lines.push_back(step.inputs.size() == 1
                          ? script::CopyLine(step.inputs[0], step.result)
                          : script::MergeLine(step.result, step.inputs.at(0), step.inputs.at(1)));
    }
  }
  const std::string closing = script::RemarkLine(std::to_string(plan.resultCount));
  // The same remark stands before the final work and again after it, in both forms of the ending.
  lines.push_back(closing);
  if (!plan.parts.empty()) {
    // Each part's lines together, so that each part is one job of its own.
    for (const std::vector<std::string>& part : parts)
      lines.insert(lines.end(), part.begin(), part.end());
    lines.push_back(closing);
    return lines;
  }
  // With no result there is nothing to copy; copying the index folder onto itself fails.
  if (!plan.lastResult.empty()) lines.push_back(script::CopyLine(plan.lastResult, d));
  lines.push_back(closing);
  // The change of folder must come before the final run, whose log and error names are given
  // without a folder.
  lines.push_back(script::ChangeFolderLine(d));
  lines.push_back(finalRun);
  return lines;
}

MergeScript ReadMergeScript(std::string_view bytes, std::string_view indexFolder) {
  const std::vector<std::string> lines = ScriptLines(bytes);
  std::vector<Line> read;
  read.reserve(lines.size());
  for (const std::string& line : lines) read.push_back(script::ReadLine(line));
  // An empty path stays empty, because the model uses that to say "not redirected" or "no target
  // list"; resolving it would turn it into a folder.
  auto resolved = [&](std::string_view folder, const std::string& p) {
    return p.empty() ? p : path::Resolved(folder, p);
  };
  // The round of the result folder that line i writes into, or 0 when the line is no step. A mkdir
  // line also gives 0, so it can join a step only through the search ahead in the loop.
  auto stepRound = [&](std::size_t i) {
    const Line& line = read[i];
    if (line.what != What::kMerge && line.what != What::kCopy) return 0;
    return ResultRound(resolved(indexFolder, line.folder), indexFolder);
  };

  MergeScript script;
  script.indexFolder = std::string(indexFolder);
  script.rest.folder = std::string(indexFolder);
  std::string current(indexFolder);  // the rest runs in one interpreter: cd holds for what follows
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t index = i;
    // A mkdir line belongs to a step only if the next line that does something is a merge or copy
    // into that same folder. Otherwise `index` stays at i and the mkdir line is kept among the
    // rest.
    if (read[i].what == What::kMakeFolder) {
      std::size_t next = i + 1;
      while (next < read.size() && read[next].what == What::kNothing) ++next;
      if (next < read.size() && stepRound(next) > 0 &&
          path::SameFolder(resolved(indexFolder, read[i].folder),
                           resolved(indexFolder, read[next].folder)))
        index = next;
    }
    if (stepRound(index) == 0) {
      // Blank lines do nothing; remarks stay, since they may be all that is left.
      if (read[i].what == What::kNothing && lines[i].find_first_not_of(" \t") == std::string::npos)
        continue;
      const Line& line = read[i];
      // Remarks and unknown lines name no folder, so they fall to part 0, the main rest, even when
      // they stand between a part's lines.
      const std::string named =
          line.what == What::kNothing || line.what == What::kOther || line.folder.empty()
              ? std::string()
              : resolved(current, line.folder);
      const int part = named.empty() ? 0 : set::PartNumber(named, indexFolder);
      MergeScript::Rest& rest = part == 0 ? script.rest : PartRest(script, part);
      if (rest.lines.empty()) rest.firstLine = i + 1;
      rest.lines.push_back(lines[i]);
      if (part == 0 && script.steps.empty()) ++rest.leading;
      // Changed only after this line's own path was resolved, so a relative cd builds on the
      // folder before it.
      if (line.what == What::kChangeFolder)
        current = path::WithTrailingBackslash(path::FolderKey(named));
      // Only a copy into the rest's own folder counts as its final copy. If there are several, the
      // last one wins, and copyLine is its index from 0 in `lines`.
      if (line.what == What::kCopy && path::SameFolder(named, rest.folder)) {
        rest.copied = resolved(current, line.inputs[0]);
        rest.copyLine = rest.lines.size() - 1;
      }
      if (line.what == What::kIndex && path::SameFolder(named, rest.folder)) {
        rest.run =
            MergeScript::FinalRun{resolved(current, line.indexed), resolved(current, line.output),
                                  resolved(current, line.errors)};
        rest.targetList = resolved(current, line.targetList);
      }
      continue;
    }
    MergeScript::Step step;
    // With mkdir at i = 2, a blank line at 3 and the merge at 4, firstLine is 3, `lines` holds the
    // mkdir and merge lines, and the loop goes on at 5.
    step.firstLine = i + 1;
    step.step.makesFolder = index != i;
    if (step.step.makesFolder) step.lines.push_back(lines[i]);
    step.lines.push_back(lines[index]);
    step.round = stepRound(index);
    step.step.result = resolved(indexFolder, read[index].folder);
    for (const std::string& input : read[index].inputs)
      step.step.inputs.push_back(resolved(indexFolder, input));
    script.steps.push_back(std::move(step));
    i = index;
  }
  return script;
}

}  // namespace common
