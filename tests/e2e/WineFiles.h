#pragma once
// Files, texts and paths across Wine's line between Windows and Linux, for the stand-ins.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace standin {

// The stand-in itself could not do its part; it ends with exit code 125.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// A Windows path as the Linux path Wine maps it to; relative paths count from the current
// folder. No trailing slash, so a folder is spelled the same in every run (mknmz compares
// the file names of an existing index with the ones it finds). A path whose parent is missing
// is mapped through its nearest existing ancestor; one with no such ancestor (a drive Wine
// does not know) throws Failure.
std::string UnixPath(const std::wstring& windowsPath);
std::wstring DosPath(const std::string& unixPath);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);
// Writes beside PATH and renames over it, so a reader never sees half a file.
void ReplaceFile(const std::filesystem::path& path, const std::string& content);

}  // namespace standin
