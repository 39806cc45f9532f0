#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileSystem.h"

namespace common {

inline constexpr std::string_view kSettingsFileName = "namazu.ini";

// The settings file of a program: "namazu.ini" in its program directory.
std::string SettingsPath(std::string_view programDirectory);

// The four operations on the settings file (its form: common/IniFile.h). Nothing is held open
// between calls: each read reads the file, each write replaces it as a whole through a
// temporary file beside it, so a failed write leaves the previous file with every value
// written before.
class Settings {
 public:
  Settings(platform::FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

  // The stored value, or `fallback` when the file, the section or the key is missing.
  std::string ReadText(std::string_view section, std::string_view key, std::string_view fallback);
  // The stored value by the integer rule, or `fallback` when missing or not an integer.
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback);

  // Throw platform::Error naming the settings file when the value cannot be stored.
  void WriteText(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

  const std::string& path() const { return path_; }

 private:
  std::string Content();

  platform::FileSystem& fs_;
  std::string path_;
};

}  // namespace common
