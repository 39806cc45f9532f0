#include "runner/JobFiles.h"

#include <optional>

#include "platform/Error.h"
#include "runner/PathText.h"

namespace runner {

namespace {

// The script's name without its extension, in characters that need no quotes on a command
// line; the batch file is named after it, so that two scripts in one folder never share one.
std::string SafeStem(const std::string& scriptPath) {
  std::string name = NameOf(scriptPath);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  std::string stem;
  for (char c : name)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-')
      stem += c;
  return stem.empty() ? "script" : stem;
}

void RemoveIfThere(platform::FileSystem& fs, const std::string& path) {
  if (fs.FileExists(path)) fs.Remove(path);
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

JobFiles::JobFiles(platform::FileSystem& fs, platform::Processes& processes,
                   std::string interpreter, const std::string& scriptPath)
    : fs_(fs),
      processes_(processes),
      interpreter_(std::move(interpreter)),
      folder_(FolderOf(scriptPath)),
      stem_(SafeStem(scriptPath)) {}

std::string JobFiles::BatchFile(std::size_t number) const {
  return JobFile(number, ".bat");
}

std::string JobFiles::OutputFile(std::size_t number) const {
  return JobFile(number, ".out");
}

std::string JobFiles::JobFile(std::size_t number, std::string_view extension) const {
  return folder_ + stem_ + ".runplan-" + std::to_string(number) + std::string(extension);
}

platform::Processes::Id JobFiles::Start(std::size_t number, const std::vector<std::string>& lines) {
  const std::string batch = BatchFile(number);
  try {
    // The interpreter would echo every line; the script's own output is what counts.
    std::string text = "@echo off\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    auto file = fs_.Create(batch);
    file->Write(text);
    file->Close();
    // /d: no AutoRun commands of the registry. ".\": the batch file here, not one on the path.
    return processes_.Start({interpreter_, "/d", "/c", ".\\" + NameOf(batch)}, folder_,
                            OutputFile(number));
  } catch (const platform::Error&) {
    try {
      EachStep([&] { RemoveIfThere(fs_, batch); }, [&] { RemoveIfThere(fs_, OutputFile(number)); });
    } catch (const platform::Error&) {
      // the failure to report is the one that stopped the start
    }
    throw;
  }
}

std::string JobFiles::Finish(std::size_t number) {
  const std::string output = OutputFile(number);
  std::string text;
  EachStep([&] { text = fs_.FileExists(output) ? fs_.ReadAll(output) : std::string(); },
           [&] { RemoveIfThere(fs_, output); }, [&] { RemoveIfThere(fs_, BatchFile(number)); });
  return text;
}

}  // namespace runner
