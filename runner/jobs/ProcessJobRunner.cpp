#include "runner/jobs/ProcessJobRunner.h"

#include <optional>

#include "platform/Error.h"
#include "platform/PathText.h"

namespace runner {

namespace {

namespace path = platform::path;

// The script's name without its extension, in characters that need no quotes on a command
// line; the batch file is named after it, so that two scripts in one folder never share one.
std::string SafeStem(const std::string& scriptPath) {
  std::string stem;
  for (char c : path::StemOf(path::NameOf(scriptPath)))
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-')
      stem += c;
  return stem.empty() ? "script" : stem;
}

// Runs every step, also after one has failed; then throws the first failure.
template <typename... Steps>
void EachStep(Steps&&... steps) {
  std::optional<platform::Error> failure;
  auto run = [&](auto& step) {
    try {
      step();
    } catch (const platform::Error& error) {
      if (!failure) failure = error;
    }
  };
  (run(steps), ...);
  if (failure) throw *failure;
}

}  // namespace

ProcessJobRunner::ProcessJobRunner(platform::FileSystem& fs, platform::Processes& processes,
                                   std::string interpreter, const std::string& scriptPath)
    : fs_(fs),
      processes_(processes),
      interpreter_(std::move(interpreter)),
      folder_(path::FolderOf(scriptPath)),
      stem_(SafeStem(scriptPath)) {}

std::string ProcessJobRunner::BatchFile(std::size_t number) const {
  return JobFile(number, ".bat");
}

std::string ProcessJobRunner::OutputFile(std::size_t number) const {
  return JobFile(number, ".out");
}

std::string ProcessJobRunner::JobFile(std::size_t number, std::string_view extension) const {
  return folder_ + stem_ + ".runplan-" + std::to_string(number + 1) + std::string(extension);
}

// Only this run holds the index folder, so job files of this script's name are a killed
// run's.
void ProcessJobRunner::RemoveLeftovers() {
  const std::string prefix = stem_ + ".runplan-";
  std::vector<std::string> names;
  if (auto search = fs_.ListFolder(folder_.empty() ? std::string(".\\") : folder_)) {
    platform::SearchEntry entry;
    while (search->Next(entry)) {
      const std::string& name = entry.name;
      if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5) continue;
      const std::string extension = name.substr(name.size() - 4);
      if (extension == ".bat" || extension == ".out") names.push_back(name);
    }
  }
  for (const std::string& name : names) fs_.Remove(folder_ + name);
}

void ProcessJobRunner::Start(std::size_t number, const Job& job) {
  const std::string batch = BatchFile(number);
  const std::string output = job.outputFile.empty() ? OutputFile(number) : job.outputFile;
  outputs_[number] = output;
  try {
    // The interpreter would echo every line; the script's own output is what counts.
    std::string text = "@echo off\r\n";
    for (const std::string& line : job.prelude) text += line + "\r\n";
    for (const std::string& line : job.lines) text += line + "\r\n";
    auto file = fs_.Create(batch);
    file->Write(text);
    file->Close();
    // /d: no AutoRun commands of the registry. ".\": the batch file here, not one on the path.
    const platform::Processes::Id id =
        processes_.Start({interpreter_, "/d", "/c", ".\\" + path::NameOf(batch)}, folder_, output);
    running_[id] = number;
  } catch (const platform::Error&) {
    try {
      EachStep([&] { fs_.RemoveIfThere(batch); }, [&] { fs_.RemoveIfThere(output); });
    } catch (const platform::Error&) {
      // the failure to report is the one that stopped the start
    }
    throw;
  }
}

std::optional<JobRunner::Ended> ProcessJobRunner::Wait(std::chrono::milliseconds limit) {
  std::vector<platform::Processes::Id> ids;
  for (const auto& [id, number] : running_) ids.push_back(id);
  const std::optional<platform::Processes::Exit> exit = processes_.WaitAny(ids, limit);
  if (!exit) return std::nullopt;
  const std::size_t number = running_.at(exit->id);
  running_.erase(exit->id);
  return Finish(number, exit->code);
}

void ProcessJobRunner::StopAll() {
  stopping_ = true;
  for (const auto& [id, number] : running_) processes_.Stop(id);
}

std::vector<JobRunner::Ended> ProcessJobRunner::Abandon() {
  std::vector<Ended> ends;
  for (const auto& [id, number] : running_)
    ends.push_back(Finish(number, platform::Processes::kStoppedCode));
  running_.clear();
  return ends;
}

// What a job wrote stays in its file; its last lines come along for a failed job's report.
JobRunner::Ended ProcessJobRunner::Finish(std::size_t number, std::uint32_t code) {
  Ended end{number, code, stopping_, {}, {}};
  const std::string output = outputs_[number];
  outputs_.erase(number);
  try {
    EachStep(
        [&] {
          if (!fs_.FileExists(output)) return;
          end.output = fs_.ReadTail(output, kTailBytes);
          // Whole lines only, at most the last few.
          std::size_t cut = end.output.size() < kTailBytes ? 0 : end.output.find('\n') + 1;
          std::size_t lines = 0;
          for (std::size_t i = end.output.size(); i-- > cut;)
            if (end.output[i] == '\n' && i + 1 < end.output.size() && ++lines == kTailLines) {
              cut = i + 1;
              break;
            }
          end.output.erase(0, cut);
        },
        [&] { fs_.RemoveIfThere(BatchFile(number)); });
  } catch (const platform::Error& error) {
    end.output.clear();
    end.outputError = error.what();
  }
  return end;
}

}  // namespace runner
