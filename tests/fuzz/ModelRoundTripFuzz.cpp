/*
 * Cuts the fuzzer's bytes into four texts and builds a model from them for each format: index,
 * merge and set scripts, summary lines, run records, done records, folder states and target lists.
 * Each model goes through the programs' own writer and reader, and a difference stops the process
 * with __builtin_trap, which the fuzzer reports as a crash. A plain return means that the model
 * came back or that the input is outside what the check covers. The checks share only the texts,
 * and files live in a MemoryFileSystem, so no run leaves anything for the next.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/IndexScript.h"
#include "common/IndexSet.h"
#include "common/MergeScript.h"
#include "common/RunRecord.h"
#include "common/SummaryLine.h"
#include "common/TargetList.h"
#include "platform/Cp932.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "runner/stored/DoneRecord.h"
#include "runner/stored/FolderState.h"
#include "tests/support/MemoryFileSystem.h"

// Each file the programs hand each other, written from a model and read back: the same model.
// Input: texts separated by zero bytes, used as folders, names and values.
namespace {

namespace path = platform::path;

// Gives exactly four texts, so the checks may index t[0] to t[3] freely. The bytes `a`, zero, `b`
// give "a", "b", "x", "x"; a zero at the very end gives an empty text before the filling starts.
// Whatever follows the fourth text is ignored.
std::vector<std::string> Texts(std::string_view bytes) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  while (texts.size() < 4) {
    const std::size_t end = bytes.find('\0', start);
    texts.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (texts.size() < 4) texts.emplace_back("x");
  return texts;
}

// The script writers return lines without their ends; here every line gets CR LF, the last one
// too, to make the file's bytes for the readers.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A name the system could give: whole code page 932 characters (no lead byte without its second
// byte), no line break (a script line ends there) and no < > | (no Windows name holds them; the
// writer leaves them unquoted).
bool Plausible(const std::string& text) {
  // Moving by whole characters keeps second bytes from being tested: many of them lie in the lead
  // byte range themselves.
  for (std::size_t i = 0; i < text.size(); i += platform::cp932::CharLength(text, i))
    if (platform::cp932::IsLeadByte(static_cast<unsigned char>(text[i])) &&
        platform::cp932::CharLength(text, i) == 1)
      return false;
  return text.find_first_of("\r\n<>|") == std::string::npos;
}

// Covers planned groups, which have a source folder, and a listed one, with group numbers from one
// to five digits. The reader is given the index folder as well as the script, so both sides must
// use the same spelling of it.
void IndexScriptRoundTrip(const std::vector<std::string>& t) {
  const std::string index = path::WithTrailingBackslash("C:\\" + t[0]);
  std::vector<common::IndexGroup> groups;
  std::vector<std::string> lines;
  try {
    // This group adds its backslashes without looking, so an empty t[1] gives a source folder
    // ending in two, which must come back unchanged. The next group uses WithTrailingBackslash and
    // so covers the normal spelling.
    groups = {common::PlannedGroup(index, 1, "D:\\" + t[1] + "\\", "C:\\" + t[2] + "\\"),
              common::PlannedGroup(index, 12345, path::WithTrailingBackslash("D:\\" + t[2]),
                                   "C:\\tools\\"),
              common::ListedGroup(index, 7, "C:\\" + t[1] + "\\")};
    lines = common::IndexScriptLines(groups);
  } catch (const platform::Error&) {
    return;  // a path no script line can carry is refused by the writer
  }
  const common::IndexScript read = common::ReadIndexScript(Joined(lines), index);
  if (read.parts.size() != groups.size()) __builtin_trap();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const common::IndexGroup& back = *read.parts[i].group;
    // The group folder only has to name the same folder; the other fields must match exactly.
    if (!path::SameFolder(back.groupFolder, groups[i].groupFolder) ||
        back.sourceFolder != groups[i].sourceFolder || back.targetList != groups[i].targetList ||
        back.logFile != groups[i].logFile || back.errorFile != groups[i].errorFile ||
        back.checker != groups[i].checker)
      __builtin_trap();
  }
}

void MergeScriptRoundTrip(const std::vector<std::string>& t) {
  common::MergePlan plan;
  plan.indexFolder = path::WithTrailingBackslash("C:\\" + t[0]);
  plan.sourceFolder = path::WithTrailingBackslash("D:\\" + t[1]);
  const std::string& d = plan.indexFolder;
  // Three folders become two, then one: 1_0001 and 1_0002 go into 2_0001, 1_0003 goes alone into
  // 2_0002, and both results go into 3_0001. That covers a step with a single source and a round
  // that feeds on the one before.
  plan.rounds = {
      {3, {{d + "2_0001", {d + "1_0001", d + "1_0002"}}, {d + "2_0002", {d + "1_0003"}}}},
      {2, {{d + "3_0001", {d + "2_0001", d + "2_0002"}}}}};
  plan.resultCount = 1;
  plan.lastResult = d + "3_0001";
  std::vector<std::string> lines;
  try {
    lines = common::MergeScriptLines(plan);
  } catch (const platform::Error&) {
    return;
  }
  const common::MergeScript read = common::ReadMergeScript(Joined(lines), d);
  // What follows the merging is read into `rest`: the copy of the last result and the run on the
  // source folder.
  if (read.steps.size() != 3 || read.rest.copied != plan.lastResult || !read.rest.run ||
      read.rest.run->sourceFolder != plan.sourceFolder)
    __builtin_trap();
  // The reader returns one flat list, so the only step of the plan's second round is steps[2]. Its
  // round reads back as 3, the number its result folder 3_0001 starts with.
  if (read.steps[0].step != plan.rounds[0].steps[0] ||
      read.steps[1].step != plan.rounds[0].steps[1] ||
      read.steps[2].step != plan.rounds[1].steps[0] || read.steps[2].round != 3)
    __builtin_trap();
}

// A set: each part's copy, list and run read back as that part's, beside no copy into the
// index folder itself.
void SetScriptRoundTrip(const std::vector<std::string>& t) {
  common::MergePlan plan;
  plan.indexFolder = path::WithTrailingBackslash("C:\\" + t[0]);
  const std::string& d = plan.indexFolder;
  plan.rounds = {{3, {{d + "2_0001", {d + "1_0001", d + "1_0002"}}}}};
  for (std::int64_t number : {1, 2}) {
    common::SetPart part;
    part.number = number;
    part.folder = d + common::set::PartFolderName(number) + "\\";
    // Part 1 takes a merged result, part 2 a folder that no step has touched, so both kinds of
    // origin are read back.
    part.copied = number == 1 ? d + "2_0001" : d + "1_0003";
    part.targetList = common::set::TargetListPath(d, number);
    plan.parts.push_back(part);
  }
  plan.resultCount = 2;
  std::vector<std::string> lines;
  try {
    lines = common::MergeScriptLines(plan);
  } catch (const platform::Error&) {
    return;
  }
  const common::MergeScript read = common::ReadMergeScript(Joined(lines), d);
  // With parts in the plan, copies and runs must all land in `parts`; anything in `rest` would
  // mean that a part's line was taken for the single index's.
  if (read.steps.size() != 1 || read.parts.size() != 2 || !read.rest.copied.empty() ||
      read.rest.run)
    __builtin_trap();
  for (std::size_t i = 0; i < 2; ++i) {
    const common::MergeScript::Rest& part = read.parts[i];
    if (part.part != plan.parts[i].number || part.copied != plan.parts[i].copied ||
        part.targetList != plan.parts[i].targetList || !part.run ||
        !path::SameFolder(part.folder, plan.parts[i].folder))
      __builtin_trap();
  }
}

void SummaryLineRoundTrip(const std::vector<std::string>& t) {
  // A line break in the log's name would split the summary line, so such names are outside the
  // format.
  if (t[0].find_first_of("\r\n") != std::string::npos) return;
  // The result of FromNumber is dereferenced unchecked, so this list may hold only numbers that it
  // turns into a status.
  for (const int number : {0, 2, 3, 10, 12, 13}) {
    // Sevenths of a day have no exact binary form, which gives the stamp a full run of digits: a
    // t[1] of three bytes gives 46371.428571 and so on.
    const common::SummaryLine line{t[0], *common::RunStatus::FromNumber(number),
                                   46371.0 + static_cast<double>(t[1].size()) / 7.0};
    std::string text = common::SummaryLineText(line);
    text.resize(text.size() - 2);  // its CR LF
    const auto read = common::ReadSummaryLine(text);
    // The stamps are compared as formatted text, since a double need not survive the printed
    // digits bit for bit.
    if (!read || read->logFile != line.logFile || read->status != line.status ||
        common::FormatTimeStamp(read->stamp) != common::FormatTimeStamp(line.stamp))
      __builtin_trap();
  }
}

void RunRecordRoundTrip(const std::vector<std::string>& t) {
  for (const std::string& text : t)
    if (text.find_first_of("\r\n") != std::string::npos) return;
  testing_support::MemoryFileSystem fs;
  fs.AddFolder("C:\\tools");
  const common::PlannerTexts texts{t[0], t[1], t[2], t[3]};
  // Taking 3 off the length brings in zero and negative counts: an empty t[0] gives -3, three
  // bytes give 0. `packed` follows whether the length of t[1] is odd, so both values occur.
  const common::RunRecord record{.groupCount = static_cast<std::int32_t>(t[0].size()) - 3,
                                 .sourceFolder = t[2],
                                 .indexFolder = t[3],
                                 .packed = t[1].size() % 2 == 1};
  // One call writes both the texts and the record; two separate readers then each have to find
  // their own share.
  common::WriteRunRecord(fs, "C:\\tools\\", texts, record);
  const common::PlannerTexts textsBack = common::ReadPlannerTexts(fs, "C:\\tools\\");
  const common::RunRecord recordBack = common::ReadRunRecord(fs, "C:\\tools\\");
  if (textsBack.sourceFolder != texts.sourceFolder || textsBack.indexFolder != texts.indexFolder ||
      textsBack.fileLimit != texts.fileLimit || textsBack.sizeLimit != texts.sizeLimit ||
      recordBack.groupCount != record.groupCount ||
      recordBack.sourceFolder != record.sourceFolder ||
      recordBack.indexFolder != record.indexFolder || recordBack.packed != record.packed)
    __builtin_trap();
}

// runplan's record: an entry as a line and back, and appended after a line that a killed run
// cut short: found again, whole.
void DoneRecordRoundTrip(const std::vector<std::string>& t) {
  // Entries with an empty first or second text are not checked.
  if (t[0].empty() || t[1].empty()) return;
  // The last value is empty on purpose: a reader that drops an empty field at the end of the line
  // would return fewer values and fail the comparison.
  const runner::DoneRecord::Entry entry{t[0], t[1], {t[2], t[3], ""}};
  const std::optional<runner::DoneRecord::Entry> line =
      runner::ReadEntryLine(runner::EntryLine(entry));
  if (!line || *line != entry) __builtin_trap();
  std::string torn = t[3];
  // Without line feeds the text stays one unfinished line: "ab", line feed, "cd" becomes "abcd"
  // right after the header. The entry added later must not be glued to it.
  torn.erase(std::remove(torn.begin(), torn.end(), '\n'), torn.end());
  testing_support::MemoryFileSystem fs;
  fs.AddFolder("C:\\idx");
  fs.AddFile("C:\\idx\\runplan.record", "runplan record 1\r\n" + torn);
  runner::DoneRecord record(fs, "C:\\idx\\");
  record.Read();
  record.Add(entry);
  // A second object reads the file afresh, so the entry must have reached the file and not just
  // the first object's memory.
  runner::DoneRecord back(fs, "C:\\idx\\");
  back.Read();
  const runner::DoneRecord::Entry* found = back.Find(entry.kind, entry.key);
  if (found == nullptr || *found != entry) __builtin_trap();
}

// A folder's state as runplan keeps it, and back: of names a folder search gives.
void FolderStateRoundTrip(const std::vector<std::string>& t) {
  runner::FolderState state;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!Plausible(t[i])) return;
    // Texts at odd positions become folders, marked by a trailing backslash, with zero for both
    // numbers; the others become files.
    const bool folder = i % 2 == 1;
    // The shift makes sizes of different magnitude: five bytes at position 0 give 5, at position 2
    // they give 5 << 16, or 327680.
    const std::uint64_t size = folder ? 0 : std::uint64_t{t[i].size()} << (8 * i);
    state.entries.push_back({folder ? t[i] + "\\" : t[i], size, folder ? 0 : 1000 + i});
    // A name that itself ends in a backslash looks like a folder in the written text, so it is
    // left out of the expected totals.
    if (!folder && !path::EndsWithBackslash(t[i])) {
      ++state.files;
      state.bytes += size;
    }
  }
  const std::optional<runner::FolderState> back = runner::ReadStateText(runner::StateText(state));
  if (!back || !(*back == state) || back->files != state.files || back->bytes != state.bytes)
    __builtin_trap();
}

// Comparing whole vectors means that order and repeated targets must survive too. If no text is
// listable, the empty list is what has to come back.
void TargetListRoundTrip(const std::vector<std::string>& t) {
  std::vector<std::string> targets;
  for (const std::string& text : t)
    if (common::IsListable(text)) targets.push_back("D:\\" + text);
  if (common::ReadTargetList(common::TargetListText(targets)) != targets) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Longer inputs return unchecked, so a corpus file above 600 bytes tests nothing.
  if (size > 600) return 0;
  const std::vector<std::string> t =
      Texts(std::string_view(reinterpret_cast<const char*>(data), size));
  // The script checks use only t[0] to t[2], so t[3] is not tested here; a script check that
  // starts to use it needs it added to this condition. The checks below run for every input and
  // turn away what they cannot take themselves.
  if (Plausible(t[0]) && Plausible(t[1]) && Plausible(t[2])) {
    IndexScriptRoundTrip(t);
    MergeScriptRoundTrip(t);
    SetScriptRoundTrip(t);
  }
  SummaryLineRoundTrip(t);
  RunRecordRoundTrip(t);
  DoneRecordRoundTrip(t);
  FolderStateRoundTrip(t);
  TargetListRoundTrip(t);
  return 0;
}
