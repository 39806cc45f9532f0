#include "tests/support/FakeJobRunner.h"

#include <algorithm>

#include "common/DayCount.h"
#include "common/Namazu.h"
#include "common/SummaryLine.h"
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

std::string StartedName(const runner::Job& job, const std::string& folder) {
  if (job.kind == runner::Job::Kind::kFinal) return NameOf(folder);
  if (!job.OutputFolder().empty()) return NameOf(job.OutputFolder());
  return job.lines.empty() ? "" : job.lines.front();
}

}  // namespace

void FakeJobRunner::AddIndex(MemoryFileSystem& fs, const std::string& folder) {
  fs.AddFolder(folder);
  for (std::string_view name : common::namazu::kWholeIndexFiles)
    fs.AddFile(path::FolderKey(folder) + "\\" + std::string(name), "index");
}

bool FakeJobRunner::HasIndex(const MemoryFileSystem& fs, const std::string& folder) {
  for (std::string_view name : common::namazu::kWholeIndexFiles)
    if (!fs.Exists(path::FolderKey(folder) + "\\" + std::string(name))) return false;
  return true;
}

void FakeJobRunner::Start(std::size_t number, const runner::Job& job) {
  if (jobs_.failStart > 0 && --jobs_.failStart == 0)
    throw platform::Error(jobs_.failMessage, "C:\\Windows\\system32\\cmd.exe");
  const std::string name = StartedName(job, folder_);
  jobs_.starts.push_back({number, name, job.lines, now_});
  const auto duration = jobs_.durationOf.count(name) ? jobs_.durationOf.at(name) : 1000ms;
  running_[number] = Process{jobs_.starts.size() - 1, job, now_ + duration};
  jobs_.mostAtOnce = std::max(jobs_.mostAtOnce, running_.size());
  if (jobs_.interruptAtStart > 0 && static_cast<int>(jobs_.starts.size()) == jobs_.interruptAtStart)
    interrupted_ = interruptPending_ = true;
}

std::optional<runner::JobRunner::Ended> FakeJobRunner::Wait(std::chrono::milliseconds limit) {
  if (interruptPending_) {
    interruptPending_ = false;
    return std::nullopt;
  }
  auto first = std::min_element(running_.begin(), running_.end(), [](const auto& a, const auto& b) {
    return a.second.end < b.second.end;
  });
  if (first == running_.end() || first->second.end > now_ + limit) {
    now_ += limit;
    return std::nullopt;
  }
  const std::size_t number = first->first;
  Process process = std::move(first->second);
  running_.erase(first);
  now_ = std::max(now_, process.end);
  const std::string& name = jobs_.starts[process.start].name;
  if (process.stopped) return Ended{number, platform::Processes::kStoppedCode, true, {}, {}};
  Act(process.job);
  const std::uint32_t code = jobs_.exitCodeOf.count(name) ? jobs_.exitCodeOf.at(name) : 0;
  return Ended{number, code, false, {}, {}};
}

void FakeJobRunner::StopAll() {
  for (auto& [number, process] : running_) {
    jobs_.stops.push_back(process.start);
    process.stopped = true;
    process.end = now_;
  }
}

std::vector<runner::JobRunner::Ended> FakeJobRunner::Abandon() {
  std::vector<Ended> ends;
  for (const auto& [number, process] : running_)
    ends.push_back({number, platform::Processes::kStoppedCode, true, {}, {}});
  running_.clear();
  return ends;
}

void FakeJobRunner::Index(const common::IndexGroup& group) {
  if (group.makesFolder && !fs_.Exists(group.groupFolder)) fs_.AddFolder(group.groupFolder);
  if (fs_.IsFolder(group.groupFolder)) AddIndex(fs_, group.groupFolder);
  if (!group.logFile.empty()) fs_.AddFile(group.logFile, "1/1 - file\r\n\r\n");
  if (!group.checker) return;
  const common::CheckerCall& checker = *group.checker;
  const std::string name = NameOf(group.groupFolder);
  if (checker.summaryLog.empty() || jobs_.silentCheckers.count(name)) return;
  const int number = jobs_.statusOf.count(name) ? jobs_.statusOf.at(name) : 0;
  const std::string summary = path::Resolved(folder_, checker.summaryLog);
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
    if (step->inputs.size() == 1) {
      CopyFiles(step->inputs[0], step->result);
    } else if (fs_.IsFolder(step->result) && HasIndex(fs_, step->inputs.at(0)) &&
               HasIndex(fs_, step->inputs.at(1))) {
      AddIndex(fs_, step->result);
    }
  }
  if (const auto& rest = job.rest) {
    if (!rest->copied.empty()) CopyFiles(rest->copied, folder_);
    if (rest->run) {
      AddIndex(fs_, folder_);
      if (!rest->run->logFile.empty()) fs_.AddFile(rest->run->logFile, "1/1 - file\r\n\r\n");
    }
  }
}

}  // namespace testing_support
