#include "runner/IndexFiles.h"

#include "common/Namazu.h"
#include "common/Texts.h"
#include "platform/PathText.h"

namespace runner {

std::vector<std::string> MissingIndexFiles(platform::FileSystem& fs, const std::string& folder) {
  std::vector<std::string> missing;
  const std::string base = platform::path::FolderKey(folder) + "\\";
  for (std::string_view name : common::namazu::kWholeIndexFiles)
    if (!fs.FileExists(base + std::string(name))) missing.emplace_back(name);
  return missing;
}

bool FoundNothingToIndex(platform::FileSystem& fs, const std::string& logFile) {
  // Such a log is a few lines; a longer one is the log of a run that indexed files.
  constexpr std::size_t kMost = 4096;
  if (!fs.FileExists(logFile)) return false;
  auto file = fs.OpenRead(logFile);
  std::string bytes(kMost + 1, '\0');
  std::size_t filled = 0;
  for (std::size_t n;
       filled < bytes.size() && (n = file->Read(bytes.data() + filled, bytes.size() - filled)) > 0;)
    filled += n;
  file->Close();
  if (filled > kMost) return false;
  bytes.resize(filled);
  // The checker's reading: a line feed at the very end starts no further line.
  if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
  std::string last = bytes.substr(bytes.rfind('\n') + 1);
  std::erase(last, '\r');
  return last == common::texts::kNoFilesToIndex;
}

}  // namespace runner
