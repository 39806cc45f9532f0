// The Linux backend's names: code page 932 exactly, or marked as not held.
#ifndef _WIN32

#include <gtest/gtest.h>

#include "platform/posix/Encoding.h"

namespace {

TEST(PosixEncoding, ANameIsHeldExactlyOrShownWithQuestionMarks) {
  struct Case {
    const char* utf8;
    bool backslashHeld;
    std::string cp932;
    bool exact;
  };
  const Case cases[] = {
      {"", false, "", true},
      {"plain", false, "plain", true},
      {"\xE8\xA1\xA8", false, "\x95\x5C", true},                     // 表: second byte 0x5C
      {"\xEF\xBD\x9E", false, "\x81\x60", true},                     // ～ (full-width tilde)
      {"x\xC2\xA5..\xC2\xA5outside", false, "x?..?outside", false},  // ¥ would become "\"
      {"a\xC2\xA6"
       "b",
       false, "a?b", false},                  // ¦ would become "|"
      {"caf\xC3\xA9", false, "caf?", false},  // é would become "e"
      {"\xE6\xB3\xA2\xE3\x80\x9C\xE7\xB7\x9A", false, "\x94\x67?\x90\xFC", false},  // 波〜線
      {"\xF0\x9F\x98\x80!", false, "?!", false},                                    // an emoji
      {"a\xFF"
       "b",
       false, "a?b", false},  // no UTF-8
      {"..\\outside", false, "..?outside", false},
      {"D:\\idx\\", true, "D:\\idx\\", true},  // in a path text, a separator
  };
  for (const Case& c : cases) {
    const platform::Cp932Text text = platform::posix::ToCp932(c.utf8, c.backslashHeld);
    EXPECT_EQ(text.text, c.cp932) << c.utf8;
    EXPECT_EQ(text.exact, c.exact) << c.utf8;
  }
}

}  // namespace

#endif  // _WIN32
