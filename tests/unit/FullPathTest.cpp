/*
 * Checks how a path is made absolute purely from its text and a given current folder, with no disk
 * involved. The last argument tells whether drive letters have a meaning, and each test covers one
 * of its two values.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FullPath.h"

namespace {

const std::string kHyou = "\x95\x5C";  // 表: second byte 0x5C

TEST(FullPath, FoldsPathsByTextAsWindowsDoes) {
  struct Case {
    std::string path;
    std::string full;
  };
  // The results of GetFullPathNameW under Wine from the folder Z:\work\scratch.
  const Case cases[] = {
      {"rel", "Z:\\work\\scratch\\rel"},
      {"rel\\..\\x", "Z:\\work\\scratch\\x"},
      {".", "Z:\\work\\scratch"},
      {"rel\\", "Z:\\work\\scratch\\rel\\"},
      {"..\\..\\..\\..", "Z:\\"},
      {"C:\\a\\\\b", "C:\\a\\b"},
      {"C:\\i dx\\\\", "C:\\i dx\\"},
      {"C:\\a\\.\\b\\..\\..\\..\\c", "C:\\c"},
      {"C:/x//y/", "C:\\x\\y\\"},
      {"\\x", "Z:\\x"},
      {"C:rel", "C:\\rel"},
      {"Z:rel", "Z:\\work\\scratch\\rel"},
      {"z:rel", "Z:\\work\\scratch\\rel"},
      {"\\\\srv\\share\\a\\..\\..\\..", "\\\\srv\\share\\"},
      // 表's second byte is no separator; a real one after it is.
      {"D:\\" + kHyou + "\\..\\x", "D:\\x"},
      {kHyou + "\\" + kHyou, "Z:\\work\\scratch\\" + kHyou + "\\" + kHyou},
      {"D:\\" + kHyou, "D:\\" + kHyou},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FoldFullPath("Z:\\work\\scratch", c.path, true), c.full) << c.path;
}

TEST(FullPath, WithoutDrivesOnlyALeadingSeparatorMakesAPathAbsolute) {
  const std::pair<std::string, std::string> cases[] = {
      {"docs", "\\home\\u\\docs"}, {"/tmp/x/../y/", "\\tmp\\y\\"},
      {"\\tmp\\x", "\\tmp\\x"},    {"C:\\x", "\\home\\u\\C:\\x"},
      {"../../..", "\\"},
  };
  for (const auto& [path, full] : cases)
    EXPECT_EQ(platform::FoldFullPath("\\home\\u", path, false), full) << path;
}

}  // namespace
