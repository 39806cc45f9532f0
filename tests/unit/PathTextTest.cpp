#include <gtest/gtest.h>

#include <string>

#include "runner/PathText.h"

namespace {

// 表 and ソ end in 0x5C, the backslash byte.
const std::string kHyou = "\x95\x5C";
const std::string kSo = "\x83\x5C";

TEST(PathText, SeparatorsAreWholeCharacters) {
  struct Case {
    std::string path, folder, name, key;
  };
  const Case cases[] = {
      {"D:\\idx\\ci.bat", "D:\\idx\\", "ci.bat", "D:\\idx\\ci.bat"},
      {"D:\\" + kHyou, "D:\\", kHyou, "D:\\" + kHyou},
      {"D:\\" + kSo + "\\\\", "D:\\" + kSo + "\\\\", "", "D:\\" + kSo},
      {"D:/idx/ci.bat", "D:/idx/", "ci.bat", "D:/idx/ci.bat"},
      {"ci.bat", "", "ci.bat", "ci.bat"},
      {"\\", "\\", "", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(runner::FolderOf(c.path), c.folder);
    EXPECT_EQ(runner::NameOf(c.path), c.name);
    EXPECT_EQ(runner::FolderKey(c.path), c.key);
  }
}

TEST(PathText, ResolvedNamesAndKeptNames) {
  EXPECT_EQ(runner::Resolved("D:\\idx\\", "all.log"), "D:\\idx\\all.log");
  EXPECT_EQ(runner::Resolved("D:\\idx\\", "E:\\logs\\all.log"), "E:\\logs\\all.log");
  EXPECT_EQ(runner::Resolved("D:\\idx\\", "\\\\server\\share\\all.log"),
            "\\\\server\\share\\all.log");
  EXPECT_EQ(runner::Resolved("", "all.log"), "all.log");
  EXPECT_TRUE(runner::NamesProgram("C:\\Program Files\\t\\VERDICTOR.EXE", "verdictor"));
  EXPECT_TRUE(runner::NamesProgram("mknmz", "mknmz"));
  EXPECT_FALSE(runner::NamesProgram("mknmz2", "mknmz"));
  EXPECT_EQ(runner::AsideName("D:\\idx\\1_0812", 2), "D:\\idx\\1_0812.old2");
  EXPECT_EQ(runner::AsideName("D:\\idx\\1_0812.log", 1), "D:\\idx\\1_0812.old1.log");
  EXPECT_EQ(runner::AsideName("D:\\i.dx\\" + kHyou, 1), "D:\\i.dx\\" + kHyou + ".old1");
}

}  // namespace
