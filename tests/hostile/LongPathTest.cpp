// Folders whose full path passes the old limit of 259 characters are walked like any other.
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;

// Made through the extended-length form, which has no length limit.
void MakeLongFolder(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + Wide(path)).c_str(), nullptr)) << path;
}

void WriteLongFile(const std::string& path) {
  HANDLE file = CreateFileW((L"\\\\?\\" + Wide(path)).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
}

TEST(LongPath, FoldersPastTwoHundredFiftyNineCharactersAreWalked) {
  const ProgramFolder programs({PARCELOR_EXE});
  const auto& temp = programs.temp;
  const std::string& prog = programs.prog;
  const std::string src = temp.path() + "src\\";
  MakeFolder(src);
  // Six levels of 50 characters, the last one with a Japanese name: about 330 characters.
  std::string deep = src;
  for (int level = 0; level < 6; ++level) {
    deep += std::string(49, static_cast<char>('a' + level)) + std::to_string(level) + "\\";
    MakeLongFolder(deep);
  }
  deep += "\x95\x5C\x8E\xA6\\";  // 表示
  MakeLongFolder(deep);
  ASSERT_GT(deep.size(), 300u);
  for (int i = 0; i < 3; ++i) WriteLongFile(deep + "f" + std::to_string(i));
  // A short sibling: the walk goes on after the long branch.
  MakeFolder(src + "short");
  for (int i = 0; i < 3; ++i) WriteFile(src + "short\\f" + std::to_string(i), "x");

  const std::string idx = temp.path() + "idx\\";
  const auto without = [](const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
  };
  Process planner(prog + "Parcelor.exe",
                  "\"" + without(src) + "\" \"" + without(idx) + "\" 2 100000000");
  ASSERT_EQ(planner.Wait(60s), 0);
  const std::string script = ReadFile(idx + "ci.bat");
  // The deep folder holds three files over the limit of two, so it is the first group.
  EXPECT_NE(script.find(" " + deep + " 1>" + idx + "1_0001.log"), std::string::npos) << script;
  EXPECT_NE(script.find(" " + src + "short\\ 1>" + idx + "1_0002.log"), std::string::npos)
      << script;
  // The run recorded both groups: nothing was skipped in silence.
  const std::string settings = ReadFile(prog + "namazu.ini");
  EXPECT_NE(settings.find(std::string(common::texts::kFolderCount) + "=2\r\n"), std::string::npos);
}

}  // namespace
