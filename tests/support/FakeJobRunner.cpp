/*
 * Plays the part of a job runner for tests: jobs end on a clock that only moves in calls, and
 * their work is done on a MemoryFileSystem. Start records a job and gives it an end time; Wait
 * moves the clock to the earliest end and only then lets the job write its files. Those are small
 * index folders in which NMZ.r holds the names and NMZ.t four bytes per document, so a test can
 * count documents after merges, updates and compaction. What goes wrong, and when, is read from
 * jobs_, mostly by the name under which a job was started.
 */
#include "tests/support/FakeJobRunner.h"

#include <algorithm>

#include "common/DayCount.h"
#include "common/NamazuIndex.h"
#include "common/SummaryLine.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "platform/Processes.h"

namespace testing_support {

namespace {

namespace path = platform::path;
using namespace std::chrono_literals;

std::string NameOf(const std::string& folder) {
  return path::NameOf(path::FolderKey(folder));
}

// Gives the name that keys durationOf, exitCodeOf and outputOf. The order of the cases matters: a
// final run goes by its part folder or the index folder, and a compaction by a fixed name, before
// the output folder is looked at. A job with neither folder nor lines gets an empty name.
std::string StartedName(const runner::Job& job, const std::string& folder) {
  if (job.kind == runner::Job::Kind::kFinal)
    return NameOf(job.rest && job.rest->part > 0 ? job.rest->folder : folder);
  if (job.kind == runner::Job::Kind::kCompact) return "gcnmz";
  if (!job.OutputFolder().empty()) return NameOf(job.OutputFolder());
  return job.lines.empty() ? "" : job.lines.front();
}

}  // namespace

void FakeJobRunner::AddIndex(MemoryFileSystem& fs, const std::string& folder, int documents) {
  std::vector<std::string> names;
  for (int i = 0; i < documents; ++i) names.push_back(NameOf(folder) + "/doc" + std::to_string(i));
  AddIndex(fs, folder, names);
}

// NMZ.r and NMZ.t must agree on the number of documents: two names give two lines and 8 bytes. A
// name must not begin with "# " or "##", since Names would read it as a mark.
void FakeJobRunner::AddIndex(MemoryFileSystem& fs, const std::string& folder,
                             const std::vector<std::string>& names) {
  fs.AddFolder(folder);
  const std::string base = path::FolderKey(folder) + "\\";
  for (std::string_view name : common::namazu::kWholeIndexFiles)
    fs.AddFile(base + std::string(name), "index");
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  fs.AddFile(base + "NMZ.r", text + "## indexed: Thu, 17 Dec 2026 05:00:00 +0900\n\n");
  fs.AddFile(base + "NMZ.t", std::string(names.size() * 4, '\x01'));
}

// Replays NMZ.r from the top, so a "# " line takes back one name that stands above it. Of a
// doubled name only the first goes: "a", "a", "# a" leaves one "a". A mark that matches nothing is
// passed over, and text after the last line feed is not read.
std::vector<std::string> FakeJobRunner::Names(const MemoryFileSystem& fs,
                                              const std::string& folder) {
  std::vector<std::string> names;
  const std::string text = fs.Content(path::FolderKey(folder) + "\\NMZ.r");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    if (line.empty() || line.rfind("##", 0) == 0) continue;
    if (line.rfind("# ", 0) == 0) {
      auto it = std::find(names.begin(), names.end(), line.substr(2));
      if (it != names.end()) names.erase(it);
    } else {
      names.push_back(line);
    }
  }
  return names;
}

// Counts the four-byte entries that are not all ones: 40 bytes with two marked entries give 8
// documents. A missing NMZ.t counts as 0, and a tail shorter than four bytes is left out.
int FakeJobRunner::Documents(const MemoryFileSystem& fs, const std::string& folder) {
  const std::string t = path::FolderKey(folder) + "\\NMZ.t";
  if (!fs.Exists(t)) return 0;
  const std::string dates = fs.Content(t);
  int documents = 0;
  for (std::size_t i = 0; i + 4 <= dates.size(); i += 4)
    if (dates.compare(i, 4, "\xFF\xFF\xFF\xFF") != 0) ++documents;
  return documents;
}

// Adds entries that raise Marked but not Documents. NMZ.t and NMZ.r are appended to, so the index
// has to be there first.
void FakeJobRunner::AddMarked(MemoryFileSystem& fs, const std::string& folder, int entries) {
  const std::string base = path::FolderKey(folder) + "\\";
  fs.FileNode(base + "NMZ.t").content += std::string(static_cast<std::size_t>(entries) * 4, '\xFF');
  // The name stays, and is named again as deleted.
  for (int i = 0; i < entries; ++i)
    fs.FileNode(base + "NMZ.r").content +=
        "/gone" + std::to_string(i) + "\n# /gone" + std::to_string(i) + "\n";
}

int FakeJobRunner::Marked(const MemoryFileSystem& fs, const std::string& folder) {
  const std::string t = path::FolderKey(folder) + "\\NMZ.t";
  if (!fs.Exists(t)) return 0;
  const std::string dates = fs.Content(t);
  int marked = 0;
  for (std::size_t i = 0; i + 4 <= dates.size(); i += 4)
    marked += dates.compare(i, 4, "\xFF\xFF\xFF\xFF") == 0 ? 1 : 0;
  return marked;
}

bool FakeJobRunner::HasIndex(const MemoryFileSystem& fs, const std::string& folder) {
  for (std::string_view name : common::namazu::kWholeIndexFiles)
    if (!fs.Exists(path::FolderKey(folder) + "\\" + std::string(name))) return false;
  return true;
}

void FakeJobRunner::Start(std::size_t number, const runner::Job& job) {
  // Counts down to the start that fails: 3 lets two through and throws at the third, and later
  // ones succeed again. The throw comes before the record, so a failed start is not in starts.
  if (jobs_.failStart > 0 && --jobs_.failStart == 0)
    throw platform::Error(jobs_.failMessage, "C:\\Windows\\system32\\cmd.exe");
  const std::string name = StartedName(job, folder_);
  jobs_.starts.push_back({number, name, jobs_.keepLines ? job.lines : std::vector<std::string>(),
                          jobs_.keepLines ? job.prelude : std::vector<std::string>(), now_});
  // The callback runs before the duration is looked up, so a durationOf entry set in it already
  // counts for this job.
  if (jobs_.onStart) jobs_.onStart(jobs_.starts.back());
  const auto duration = jobs_.durationOf.count(name) ? jobs_.durationOf.at(name) : 1000ms;
  // Keeps the index into starts, not a reference, because starts can grow and move its elements
  // while the job runs.
  running_[number] = Process{jobs_.starts.size() - 1, job, now_ + duration};
  jobs_.mostAtOnce = std::max(jobs_.mostAtOnce, running_.size());
  if (jobs_.interruptAtStart > 0 && static_cast<int>(jobs_.starts.size()) == jobs_.interruptAtStart)
    interrupted_ = interruptPending_ = true;
}

std::optional<runner::JobRunner::Ended> FakeJobRunner::Wait(std::chrono::milliseconds limit) {
  // An interrupt ends one Wait early, with the clock and the running jobs as they were.
  if (interruptPending_) {
    interruptPending_ = false;
    return std::nullopt;
  }
  auto first = std::min_element(running_.begin(), running_.end(), [](const auto& a, const auto& b) {
    return a.second.end < b.second.end;
  });
  // With a job that ends at 1000 ms and a limit of 300 ms, three calls move the clock to 900 ms
  // and return nothing; the fourth finds the end within 1200 ms and sets the clock to 1000 ms.
  // With no job running, the whole limit passes.
  if (first == running_.end() || first->second.end > now_ + limit) {
    now_ += limit;
    return std::nullopt;
  }
  const std::size_t number = first->first;
  Process process = std::move(first->second);
  running_.erase(first);
  now_ = std::max(now_, process.end);
  const std::string& name = jobs_.starts[process.start].name;
  // A stopped job returns before Act, so it leaves no files behind.
  if (process.stopped) return Ended{number, platform::Processes::kStoppedCode, true, {}, {}};
  // The files are written whatever the exit code is: exitCodeOf changes only what is reported.
  Act(process.job);
  const std::uint32_t code = jobs_.exitCodeOf.count(name) ? jobs_.exitCodeOf.at(name) : 0;
  const std::string output = jobs_.outputOf.count(name) ? jobs_.outputOf.at(name) : "";
  if (!process.job.outputFile.empty()) fs_.AddFile(process.job.outputFile, output);
  return Ended{number, code, false, output, {}};
}

// The jobs stay in running_ with their end set to now, so the following calls of Wait hand them
// out one by one.
void FakeJobRunner::StopAll() {
  for (auto& [number, process] : running_) {
    jobs_.stops.push_back(process.start);
    process.stopped = true;
    process.end = now_;
  }
}

// Unlike StopAll, drops the jobs at once: their ends are returned here, the clock stands still and
// nothing is added to stops.
std::vector<runner::JobRunner::Ended> FakeJobRunner::Abandon() {
  std::vector<Ended> ends;
  for (const auto& [number, process] : running_)
    ends.push_back({number, platform::Processes::kStoppedCode, true, {}, {}});
  running_.clear();
  return ends;
}

// The log's last line is empty for a run that ended normally, the rate line says more than 10
// files a second for a fast one, and the error file holds messages for status 2.
void FakeJobRunner::Index(const common::IndexGroup& group) {
  const std::string name = NameOf(group.groupFolder);
  const int number = jobs_.statusOf.count(name) ? jobs_.statusOf.at(name) : 0;
  // The number in statusOf must be one that FromNumber accepts, as the result is used unchecked.
  const common::RunStatus status = *common::RunStatus::FromNumber(number);
  using Outcome = common::RunStatus::Outcome;
  // Where the folder is missing and the group does not make it, no index is written, but the log
  // and error files still are.
  if (group.makesFolder && !fs_.Exists(group.groupFolder)) fs_.AddFolder(group.groupFolder);
  if (fs_.IsFolder(group.groupFolder) && jobs_.noDocuments.count(name)) {
    // As mknmz leaves a run whose every file it skipped: its status file, no index.
    fs_.AddFile(path::FolderKey(group.groupFolder) + "\\NMZ.status", "files 0\nkeys 0\n");
  } else if (fs_.IsFolder(group.groupFolder) && status.outcome != Outcome::kNotEnded) {
    AddIndex(fs_, group.groupFolder,
             jobs_.documentsOf.count(name) ? jobs_.documentsOf.at(name) : 10);
    if (jobs_.noIndex.count(name)) fs_.Remove(path::FolderKey(group.groupFolder) + "\\NMZ.t");
  }
  std::string log = "1/1 - file\r\n";
  if (status.fast) log += std::string(common::texts::kRateMarker) + "         12.50\r\n";
  log += status.outcome == Outcome::kNotEnded ? "mknmz: cannot open the folder\r\n" : "\r\n";
  if (!group.logFile.empty()) fs_.AddFile(group.logFile, log);
  if (!group.errorFile.empty())
    fs_.AddFile(group.errorFile, jobs_.errorsOf.count(name)             ? jobs_.errorsOf.at(name)
                                 : status.outcome == Outcome::kMessages ? "pdftotext: warning\r\n"
                                                                        : "");
  if (!group.checker) return;
  const common::CheckerCall& checker = *group.checker;
  if (checker.summaryLog.empty() || jobs_.silentCheckers.count(name)) return;
  const std::string summary = path::Resolved(folder_, checker.summaryLog);
  // Created only when missing, so that each checker's line is added after those of earlier groups.
  if (!fs_.Exists(summary)) fs_.AddFile(summary, "");
  fs_.FileNode(summary).content += common::SummaryLineText(
      {checker.logFile, *common::RunStatus::FromNumber(number), common::DayCount(jobs_.checkTime)});
}

void FakeJobRunner::CopyFiles(const std::string& from, const std::string& to) {
  if (!fs_.IsFolder(to)) return;
  for (const std::string& child : fs_.Children(from))
    fs_.AddFile(path::FolderKey(to) + "\\" + child,
                fs_.Content(path::FolderKey(from) + "\\" + child));
}

void FakeJobRunner::Act(const runner::Job& job) {
  if (job.group) Index(*job.group);
  if (const auto& step = job.step) {
    if (step->makesFolder && !fs_.Exists(step->result)) fs_.AddFolder(step->result);
    // One input is a plain copy. A merge needs a whole index in both inputs; otherwise the result
    // gets none.
    if (step->inputs.size() == 1) {
      CopyFiles(step->inputs[0], step->result);
    } else if (fs_.IsFolder(step->result) && HasIndex(fs_, step->inputs.at(0)) &&
               HasIndex(fs_, step->inputs.at(1))) {
      const std::string name = NameOf(step->result);
      std::vector<std::string> names = Names(fs_, step->inputs.at(0));
      for (const std::string& document : Names(fs_, step->inputs.at(1))) names.push_back(document);
      // Lost documents come off the end: 10 and 10 names with a loss of 3 leave 17. The loss is
      // held between zero and the number of names.
      const std::size_t loses = static_cast<std::size_t>(
          std::max(jobs_.mergeLoses.count(name) ? jobs_.mergeLoses.at(name) : 0, 0));
      names.resize(names.size() - std::min(loses, names.size()));
      AddIndex(fs_, step->result, names);
      SizeWords(step->result);
    }
  }
  if (job.rest) FinalRun(*job.rest);
  if (job.kind == runner::Job::Kind::kCompact && !jobs_.compactLeavesMarks) {
    // gcnmz compacts the folder its line names in quotes.
    const std::string& line = job.lines.front();
    const std::size_t open = line.find('"');
    const std::string named = line.substr(open + 1, line.find('"', open + 1) - open - 1);
    // Names leaves out the deleted ones, so writing its result back removes the marks from both
    // files.
    AddIndex(fs_, named, Names(fs_, named));
  }
}

void FakeJobRunner::SizeWords(const std::string& folder) {
  const std::string name = NameOf(folder);
  if (jobs_.wordsOf.count(name))
    fs_.AddSizedFile(path::FolderKey(folder) + "\\NMZ.w", jobs_.wordsOf.at(name));
}

// An update as mknmz makes it: the documents it deletes stay in NMZ.r, marked after "# ", and
// in NMZ.t, marked with ones; those it adds follow. Its log's closing figures say both.
void FakeJobRunner::FinalRun(const common::MergeScript::Rest& rest) {
  // The index folder, or a set's part folder, which its own lines make.
  const std::string into = rest.part > 0 ? rest.folder : folder_;
  if (rest.part > 0 && !fs_.Exists(path::FolderKey(into))) fs_.AddFolder(path::FolderKey(into));
  if (!rest.copied.empty()) CopyFiles(rest.copied, into);
  if (!rest.run) return;
  // Has to be read before AddIndex writes NMZ.t anew, which drops the old marks; AddMarked puts
  // them back at the end.
  const int marked = Marked(fs_, into);  // an earlier update's, kept until gcnmz
  std::string log = "1/1 - file\r\n";
  if (jobs_.finalSourceGone) {
    AddIndex(fs_, into, std::vector<std::string>());
  } else {
    std::vector<std::string> kept = Names(fs_, into);
    const auto count = [&](int n) {
      return std::min(kept.size(), static_cast<std::size_t>(std::max(n, 0)));
    };
    kept.resize(kept.size() - count(jobs_.finalLoses));
    // Overwrites names at the end with names from the start, so the count stays the same: a, b, c,
    // d with one double becomes a, b, c, a.
    for (std::size_t i = 0; i < count(jobs_.finalDoubles); ++i) kept[kept.size() - 1 - i] = kept[i];
    const std::size_t deletes = count(jobs_.finalDeletes);
    std::vector<std::string> added;
    for (int i = 0; i < jobs_.finalAdds; ++i) added.push_back("outside/new" + std::to_string(i));
    AddIndex(fs_, into, kept);
    const std::string base = path::FolderKey(into) + "\\";
    std::string names = fs_.Content(base + "NMZ.r");
    // Deleted documents are the last of the kept ones, in both files. From 10 names, 2 lost, 3
    // deleted and 4 added give 5 plain, 3 marked and 4 plain entries, so Documents returns 9.
    std::string dates =
        std::string((kept.size() - deletes) * 4, '\x01') + std::string(deletes * 4, '\xFF');
    for (std::size_t i = kept.size() - deletes; i < kept.size(); ++i)
      names += "# " + kept[i] + "\n";
    if (deletes > 0) names += "## deleted: Thu, 17 Dec 2026 06:00:00 +0900\n\n";
    for (const std::string& name : added) {
      names += name + "\n";
      dates += std::string(4, '\x01');
    }
    if (!added.empty()) names += "## indexed: Thu, 17 Dec 2026 06:00:00 +0900\n\n";
    fs_.AddFile(base + "NMZ.r", names);
    fs_.AddFile(base + "NMZ.t", dates);
    AddMarked(fs_, into, marked);
    log += "[Append]\r\n";
    if (!added.empty())
      log += std::string(common::texts::kAddedDocumentsEnglish) + "     " +
             std::to_string(added.size()) + "\r\n";
    if (deletes > 0)
      log +=
          std::string(common::texts::kDeletedDocuments) + "   " + std::to_string(deletes) + "\r\n";
  }
  SizeWords(into);
  if (!rest.run->logFile.empty()) fs_.AddFile(rest.run->logFile, log + "\r\n");
  if (!rest.run->errorFile.empty())
    fs_.AddFile(rest.run->errorFile,
                jobs_.finalSourceGone ? "mknmz: the source folder is gone\r\n" : "");
}

}  // namespace testing_support
