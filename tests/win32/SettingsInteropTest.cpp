// The settings file between our code and the Windows private-profile functions, both ways.
// The ...A functions are called here on purpose: they are what programs of the Windows world
// use on such files, and they take code page 932 bytes as the process's code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "common/Settings.h"
#include "common/Texts.h"
#include "platform/FileSystem.h"
#include "platform/win32/Encoding.h"
#include "tests/support/Win32TempFolder.h"

namespace {

namespace t = common::texts;

std::string S(std::string_view text) {
  return std::string(text);
}

// namazu.ini in a fresh folder of its own.
class IniFolder {
 public:
  const std::string& path() const { return path_; }

 private:
  testing_support::Win32TempFolder folder_;
  std::string path_ = folder_.path() + "namazu.ini";
};

std::string TheirRead(const std::string& path, std::string_view section, std::string_view key,
                      const char* fallback = "<none>") {
  char value[1024] = {};
  GetPrivateProfileStringA(S(section).c_str(), S(key).c_str(), fallback, value, sizeof value,
                           path.c_str());
  return value;
}

void TheirWrite(const std::string& path, std::string_view section, std::string_view key,
                const std::string& value) {
  ASSERT_TRUE(
      WritePrivateProfileStringA(S(section).c_str(), S(key).c_str(), value.c_str(), path.c_str()));
}

struct Entry {
  std::string_view section;
  std::string_view key;
  std::string value;
};

// The seven values of a run record, with Japanese folders and a 0x5C second byte (表).
const std::vector<Entry> kRecord = {
    {t::kSectionFileNames, t::kTargetSourceFolder, "C:\\\x95\x5C\\docs"},
    {t::kSectionFileNames, t::kIndexFolder, "D:\\my idx"},
    {t::kSectionLimits, t::kLimitFileCount, "abc"},
    {t::kSectionLimits, t::kLimitFolderSize, "100000000"},
    {t::kSectionResult, t::kFolderCount, "3"},
    {t::kSectionResult, t::kTargetSourceFolder, "C:\\\x95\x5C\\docs\\"},
    {t::kSectionResult, t::kIndexFolder, "D:\\my idx\\"},
};

TEST(SettingsInterop, WhatWeWriteTheWindowsFunctionsRead) {
  IniFolder folder;
  common::Settings ours(platform::RealFileSystem(), folder.path());
  for (const Entry& e : kRecord) ours.WriteText(e.section, e.key, e.value);
  // A value that reading would trim must come back as written, too.
  ours.WriteText(t::kSectionLimits, "spaced", "  x  ");
  for (const Entry& e : kRecord)
    EXPECT_EQ(TheirRead(folder.path(), e.section, e.key), e.value) << e.value;
  EXPECT_EQ(TheirRead(folder.path(), t::kSectionLimits, "spaced"), "  x  ");
  EXPECT_EQ(GetPrivateProfileIntA(S(t::kSectionResult).c_str(), S(t::kFolderCount).c_str(), 0,
                                  folder.path().c_str()),
            3u);
}

TEST(SettingsInterop, WhatTheWindowsFunctionsWriteWeRead) {
  IniFolder folder;
  TheirWrite(folder.path(), "other", "kept", "1");
  for (const Entry& e : kRecord) TheirWrite(folder.path(), e.section, e.key, e.value);
  TheirWrite(folder.path(), t::kSectionResult, t::kFolderCount, "0x1F");
  common::Settings ours(platform::RealFileSystem(), folder.path());
  for (const Entry& e : kRecord) {
    if (e.key == t::kFolderCount) continue;
    EXPECT_EQ(ours.ReadText(e.section, e.key, "<none>"), e.value) << e.value;
  }
  EXPECT_EQ(ours.ReadInteger(t::kSectionResult, t::kFolderCount, 0), 31);
  EXPECT_EQ(ours.ReadText(t::kSectionResult, "missing", "<none>"), "<none>");

  // Our second run replaces the values and leaves theirs alone.
  ours.WriteText(t::kSectionResult, t::kIndexFolder, "E:\\new\\");
  ours.WriteInteger(t::kSectionResult, t::kFolderCount, 4);
  EXPECT_EQ(TheirRead(folder.path(), t::kSectionResult, t::kIndexFolder), "E:\\new\\");
  EXPECT_EQ(TheirRead(folder.path(), t::kSectionResult, t::kFolderCount), "4");
  EXPECT_EQ(TheirRead(folder.path(), "other", "kept"), "1");
  EXPECT_EQ(TheirRead(folder.path(), t::kSectionFileNames, t::kTargetSourceFolder),
            kRecord[0].value);
}

}  // namespace
