#include <gtest/gtest.h>

#include "common/Cp932.h"
#include "common/ScriptText.h"
#include "platform/Error.h"

namespace {

using common::cp932::EndsWithBackslash;
using common::cp932::WithTrailingBackslash;

// 表 is 0x95 0x5C: its second byte is the backslash byte but no backslash.
const std::string kOmote = "\x95\x5C";

TEST(Cp932, TrailingBackslashIsTestedOnTheLastWholeCharacter) {
  EXPECT_TRUE(EndsWithBackslash("D:\\idx\\"));
  EXPECT_FALSE(EndsWithBackslash("D:\\idx"));
  EXPECT_FALSE(EndsWithBackslash(""));
  EXPECT_FALSE(EndsWithBackslash("D:\\" + kOmote));
  EXPECT_TRUE(EndsWithBackslash("D:\\" + kOmote + "\\"));
  // A lone lead byte at the end is a character of its own.
  EXPECT_FALSE(EndsWithBackslash("D:\\\x95"));
}

TEST(Cp932, AStrayLeadByteDoesNotSwallowWhatFollowsIt) {
  using common::cp932::CharLength;
  EXPECT_EQ(CharLength(kOmote, 0), 2u);
  EXPECT_EQ(CharLength("\x9B\"", 0), 1u);
  EXPECT_EQ(CharLength("\x9B%", 0), 1u);
  EXPECT_EQ(CharLength("\x9B\x7F", 0), 1u);
  // So the script writer still sees the quote, the control character and both % signs.
  for (const std::string& path :
       {std::string("C:\\\x9B\"& echo x"), std::string("C:\\\x9B\n"), std::string("D\x9B%%")})
    EXPECT_THROW(common::ScriptArgument(path), platform::Error) << path;
}

TEST(Cp932, WithTrailingBackslashAppendsExactlyOne) {
  EXPECT_EQ(WithTrailingBackslash("D:\\idx"), "D:\\idx\\");
  EXPECT_EQ(WithTrailingBackslash("D:\\idx\\"), "D:\\idx\\");
  EXPECT_EQ(WithTrailingBackslash("D:\\" + kOmote), "D:\\" + kOmote + "\\");
}

}  // namespace
