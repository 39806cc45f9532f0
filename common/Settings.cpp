#include "common/Settings.h"

#include "common/IniFile.h"
#include "common/IntegerRule.h"
#include "platform/Error.h"

namespace common {

std::string SettingsPath(std::string_view programDirectory) {
  return std::string(programDirectory) + std::string(kSettingsFileName);
}

std::string Settings::Content() {
  // A missing file reads as empty; one that exists but cannot be read is an error.
  if (!fs_.FileExists(path_)) return {};
  return fs_.ReadAll(path_);
}

std::string Settings::ReadText(std::string_view section, std::string_view key,
                               std::string_view fallback) {
  return ini::Read(Content(), section, key).value_or(std::string(fallback));
}

std::int32_t Settings::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t fallback) {
  const auto text = ini::Read(Content(), section, key);
  return text ? IntegerOr(*text, fallback) : fallback;
}

void Settings::WriteText(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would end the line early and smuggle the rest in as lines of its own.
  if (ini::HoldsLineBreak(section) || ini::HoldsLineBreak(key) || ini::HoldsLineBreak(value))
    throw platform::Error("A settings value cannot hold a line break", path_);
  const std::string temporary = path_ + ".tmp";
  try {
    const std::string content = ini::Write(Content(), section, key, value);
    auto file = fs_.Create(temporary);
    file->Write(content);
    file->Close();
    fs_.Replace(temporary, path_);
  } catch (const platform::Error& e) {
    try {
      if (fs_.FileExists(temporary)) fs_.Remove(temporary);
    } catch (const platform::Error&) {
      // The write's own failure is the one to report.
    }
    throw platform::Error(e.path() == path_ ? e.message() : e.message() + " (" + e.path() + ")",
                          path_);
  }
}

void Settings::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteText(section, key, std::to_string(value));
}

}  // namespace common
