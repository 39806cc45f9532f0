/*
 * Checks helpers that take paths apart and join them as plain text, where a byte equal to the
 * backslash may be the second half of a two-byte character. Tables of inputs run against FolderOf,
 * NameOf, FolderKey, Resolved and StemOf, and single checks cover the trailing backslash and the
 * names AsideName builds. The tests share only the two characters below, which a byte-wise search
 * would split.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PathText.h"
#include "runner/stored/MoveAside.h"

namespace {

namespace path = platform::path;

// 表 and ソ end in 0x5C, the backslash byte.
const std::string kHyou = "\x95\x5C";
const std::string kSo = "\x83\x5C";

TEST(PathText, SeparatorsAreWholeCharacters) {
  struct Case {
    std::string path, folder, name, key;
  };
  // In the third row the text ends in 83 5C 5C 5C. The first 5C belongs to ソ, so the key loses
  // only the last two. A lone backslash stays its own key.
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
    EXPECT_EQ(path::FolderOf(c.path), c.folder);
    EXPECT_EQ(path::NameOf(c.path), c.name);
    EXPECT_EQ(path::FolderKey(c.path), c.key);
  }
}

// A leading slash starts at the root of the current drive, as a leading backslash does.
TEST(PathText, ResolvedFromAFolder) {
  struct Case {
    std::string folder, path, resolved;
  };
  const Case cases[] = {
      {"D:\\idx\\", "all.log", "D:\\idx\\all.log"},
      {"D:\\idx\\", "E:\\logs\\all.log", "E:\\logs\\all.log"},
      {"D:\\idx\\", "E:all.log", "E:all.log"},
      {"D:\\idx\\", "\\\\server\\share\\all.log", "\\\\server\\share\\all.log"},
      {"D:\\idx\\", "\\logs\\all.log", "\\logs\\all.log"},
      {"D:\\idx\\", "/logs/all.log", "/logs/all.log"},
      {"", "all.log", "all.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(path::Resolved(c.folder, c.path), c.resolved);
  }
}

TEST(PathText, TrailingBackslashIsTestedOnTheLastWholeCharacter) {
  EXPECT_TRUE(path::EndsWithBackslash("D:\\idx\\"));
  EXPECT_FALSE(path::EndsWithBackslash("D:\\idx"));
  EXPECT_FALSE(path::EndsWithBackslash(""));
  // The last byte is 5C, but it is the second half of 表.
  EXPECT_FALSE(path::EndsWithBackslash("D:\\" + kHyou));
  EXPECT_TRUE(path::EndsWithBackslash("D:\\" + kHyou + "\\"));
  // A lone lead byte at the end is a character of its own.
  EXPECT_FALSE(path::EndsWithBackslash("D:\\\x95"));
  EXPECT_EQ(path::WithTrailingBackslash("D:\\idx"), "D:\\idx\\");
  EXPECT_EQ(path::WithTrailingBackslash("D:\\idx\\"), "D:\\idx\\");
  EXPECT_EQ(path::WithTrailingBackslash("D:\\" + kHyou), "D:\\" + kHyou + "\\");
}

TEST(PathText, StemsOfNames) {
  struct Case {
    std::string name, stem;
  };
  // The last dot ends the stem, unless it is the first character: "a.b.bat" gives "a.b", while
  // ".bat" stays whole.
  const Case cases[] = {
      {"ci.bat", "ci"},   {"ci", "ci"},  {"a.b.bat", "a.b"},      {".bat", ".bat"},
      {".ci.bat", ".ci"}, {"ci.", "ci"}, {kHyou + ".bat", kHyou}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(path::StemOf(c.name), c.stem) << c.name;
}

TEST(PathText, KeptNames) {
  EXPECT_EQ(runner::AsideName("D:\\idx\\1_0812", 2), "D:\\idx\\1_0812.old2");
  EXPECT_EQ(runner::AsideName("D:\\idx\\1_0812.log", 1), "D:\\idx\\1_0812.old1.log");
  // The dot in the folder's name starts no extension, so the suffix goes at the end.
  EXPECT_EQ(runner::AsideName("D:\\i.dx\\" + kHyou, 1), "D:\\i.dx\\" + kHyou + ".old1");
}

}  // namespace
