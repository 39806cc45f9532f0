/*
 * Builds whole-file and whole-folder helpers from the virtual operations, so a backend gets them
 * by inheritance. Both readers take blocks of 64 KiB until Read gives 0, and a failure on the way
 * leaves as an exception.
 */
#include "platform/FileSystem.h"

#include "platform/Error.h"

namespace platform {

std::string FileSystem::ReadAll(const std::string& path) {
  auto file = OpenRead(path);
  std::string content;
  char buffer[65536];
  for (std::size_t n; (n = file->Read(buffer, sizeof buffer)) > 0;) content.append(buffer, n);
  file->Close();
  return content;
}

std::string FileSystem::ReadTail(const std::string& path, std::uint64_t bytes) {
  const std::uint64_t size = Size(path);
  auto file = OpenRead(path);
  // With 10 bytes in the file and 4 asked for, reading starts at offset 6; a file no larger than
  // `bytes` is read from its start.
  if (size > bytes) file->SeekTo(size - bytes);
  std::string content;
  char buffer[65536];
  for (std::size_t n; (n = file->Read(buffer, sizeof buffer)) > 0;) content.append(buffer, n);
  file->Close();
  return content;
}

std::vector<std::string> FileSystem::EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  if (auto search = ListFolder(folder)) {
    SearchEntry entry;
    while (search->Next(entry))
      if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  }
  return names;
}

bool FileSystem::RemoveIfThere(const std::string& path) {
  if (!FileExists(path)) return false;
  try {
    Remove(path);
  } catch (const Error&) {
    // A file still there means that the removal really failed; one that is gone was removed by
    // someone else.
    if (FileExists(path)) throw;
    return false;
  }
  return true;
}

}  // namespace platform
