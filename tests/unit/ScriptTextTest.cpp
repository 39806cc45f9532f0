#include <gtest/gtest.h>

#include "common/ScriptText.h"
#include "platform/Error.h"

namespace {

using common::ScriptArgument;

TEST(ScriptText, PathsAreQuotedOnlyWhenTheyHoldSomethingSpecial) {
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\idx\\1_0001", "D:\\idx\\1_0001"},
      {"C:\\docs\\a\\", "C:\\docs\\a\\"},
      {"", ""},
      {"D:\\my idx\\1_0001.log", "\"D:\\my idx\\1_0001.log\""},
      {"C:\\R&D\\", "\"C:\\R&D\\\\\""},
      {"C:\\x & echo INJECTED\\", "\"C:\\x & echo INJECTED\\\\\""},
      {"C:\\a(1)", "\"C:\\a(1)\""},
      {"C:\\a^b", "\"C:\\a^b\""},
      {"C:\\50%\\", "C:\\50%%\\"},
      {"C:\\50% off\\", "\"C:\\50%% off\\\\\""},
      {"C:\\a=b;c,d!e'f+g`h~i[j]{k}", "\"C:\\a=b;c,d!e'f+g`h~i[j]{k}\""},
      // ー is 0x81 0x5B: its second byte is no "[".
      {"C:\\\x81\x5B", "C:\\\x81\x5B"},
      // 表 ends in 0x5C: a doubled backslash would split the character.
      {"C:\\a b\\\x95\x5C", "\"C:\\a b\\\x95\x5C\""},
      {"C:\\a b\\\x95\x5C\\", "\"C:\\a b\\\x95\x5C\\\\\""},
      // Before the closing quote, every one of several trailing backslashes is doubled.
      {"C:\\i dx\\\\", "\"C:\\i dx\\\\\\\\\""},
      {"C:\\i dx\\\\\\", "\"C:\\i dx\\\\\\\\\\\\\""},
      {"C:\\i d\\\\x", "\"C:\\i d\\\\x\""},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(ScriptArgument(path), expected) << path;
    EXPECT_TRUE(common::IsScriptable(path)) << path;
  }
}

TEST(ScriptText, PathsThatCouldEndTheArgumentOrTheLineAreRefused) {
  for (const std::string& path :
       {std::string("C:\\a\"b"), std::string("C:\\a\nb"), std::string("C:\\a\rb"),
        std::string("C:\\a\0b", 6), std::string("C:\\a%PATH%b"), std::string("C:\\5%\\6%")}) {
    EXPECT_THROW(ScriptArgument(path), platform::Error) << path;
    EXPECT_FALSE(common::IsScriptable(path)) << path;
  }
}

}  // namespace
