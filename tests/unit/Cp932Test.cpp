#include <gtest/gtest.h>

#include "common/ScriptText.h"
#include "platform/Cp932.h"
#include "platform/Error.h"

namespace {

// 表 is 0x95 0x5C: its second byte is the backslash byte but no backslash.
const std::string kOmote = "\x95\x5C";

TEST(Cp932, AStrayLeadByteDoesNotSwallowWhatFollowsIt) {
  using platform::cp932::CharLength;
  EXPECT_EQ(CharLength(kOmote, 0), 2u);
  EXPECT_EQ(CharLength("\x9B\"", 0), 1u);
  EXPECT_EQ(CharLength("\x9B%", 0), 1u);
  EXPECT_EQ(CharLength("\x9B\x7F", 0), 1u);
  // So the script writer still sees the quote, the control character and both % signs.
  for (const std::string& path :
       {std::string("C:\\\x9B\"& echo x"), std::string("C:\\\x9B\n"), std::string("D\x9B%%")})
    EXPECT_THROW(common::ScriptArgument(path), platform::Error) << path;
}

}  // namespace
