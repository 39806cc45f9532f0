/*
 * Checks reading and writing single values in the text of a settings file, held as a string and
 * not on disk. Reading returns an optional, which keeps a missing key apart from a key with an
 * empty value. Writing returns the whole new text, and that result is read back with the first
 * function, so the rules for blanks, quotes and repeated sections have to agree on both sides.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/IniFile.h"

namespace {

using common::ini::Read;
using common::ini::Write;

// 結果 and フォルダー数 as code page 932 bytes; ソ (0x83 0x5C) and ]-ending ー〕 for byte traps.
const std::string kResult = "\x8C\x8B\x89\xCA";
const std::string kCount = "\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x90\x94";

TEST(IniFile, ReadsAsThePrivateProfileFunctionsDo) {
  struct Case {
    const char* title;
    std::string content;
    std::string section;
    std::string key;
    // No value means that the key was not found; an empty string means that it was found with
    // nothing after it, as for "k=" or a line holding just "k".
    std::optional<std::string> expected;
  };
  // Duplicates are settled by the first match, for sections before keys: if the first [s] lacks
  // the key, a second [s] that has it is not searched. Quotes go only as a matching pair, and
  // after the blanks outside them were trimmed, so the blanks inside survive. Names passed in are
  // trimmed like those in the file, which is why " s " finds "[  s  ]"-style spelling differences
  // harmless.
  const Case cases[] = {
      {"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
      {"LF and lone CR end lines too", "[s]\nx=1\rk=v", "s", "k", "v"},
      {"ASCII names match in any case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
      {"blanks around names and value", "  [s]  \r\n\t k \t= \t v w \t\r\n", " s ", " k ", "v w"},
      {"double quotes are dropped", "[s]\r\nk=\"  v  \"\r\n", "s", "k", "  v  "},
      {"single quotes are dropped", "[s]\r\nk='v'\r\n", "s", "k", "v"},
      {"unmatched quotes stay", "[s]\r\nk=\"v'\r\n", "s", "k", "\"v'"},
      {"a lone quote stays", "[s]\r\nk=\"\r\n", "s", "k", "\""},
      {"the first = splits", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
      {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
      {"a line without = is a key without value", "[s]\r\nk\r\n", "s", "k", ""},
      {"comment lines are no keys", "[s]\r\n;k=v\r\n", "s", ";k", std::nullopt},
      {"first key wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
      {"first section wins", "[s]\r\nj=1\r\n[t]\r\n[s]\r\nk=2\r\n", "s", "k", std::nullopt},
      {"keys of other sections are not seen", "[t]\r\nk=1\r\n[s]\r\n", "s", "k", std::nullopt},
      {"keys before any section are not seen", "k=1\r\n[s]\r\n", "s", "k", std::nullopt},
      {"missing section", "[t]\r\nk=1\r\n", "s", "k", std::nullopt},
      {"empty file", "", "s", "k", std::nullopt},
      {"text after ] is ignored", "[s] ; note\r\nk=v\r\n", "s", "k", "v"},
      {"a [ line without ] is no section", "[s]\r\n[t\r\nk=v\r\n", "s", "k", "v"},
      {"the file's end-of-file byte is a blank", "[s]\r\nk=v\x1A", "s", "k", "v"},
      {"Japanese names", "[" + kResult + "]\r\n" + kCount + "=3\r\n", kResult, kCount, "3"},
      // ソ is 0x83 0x5C and ー is 0x81 0x5B: second bytes, never brackets or backslashes.
      {"a second byte 0x5D is no ]", "[\x83\x5D]\r\nk=v\r\n", "\x83\x5D", "k", "v"},
      // Folding the second byte 0x41 of チ (0x83 0x60 -> 0x83 0x40 would be ァ) must not match.
      {"second bytes are never case-folded", "[s]\r\n\x83\x61=v\r\n", "s", "\x83\x41",
       std::nullopt},
      {"double-byte letters are not folded", "[s]\r\n\x82\x60=v\r\n", "s", "\x82\x81",
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.content, c.section, c.key), c.expected) << c.title;
}

// Changes at most the one key line, or adds it, perhaps with its section. A rewritten line keeps
// its own line ending, while added lines end with CR LF even in a file of LF lines, and a last
// line without an ending gets one first so that the new text does not run into it.
TEST(IniFile, WritesOneLineAndKeepsEveryOtherByte) {
  struct Case {
    const char* title;
    std::string content;
    std::string section;
    std::string key;
    std::string value;
    std::string expected;
  };
  // A value is quoted when reading would otherwise alter it: " v " would lose its blanks and 'v'
  // its quotes. Reading drops just the outer pair, so "'v'" in double quotes comes back as 'v'. A
  // single quote mark has no partner to be dropped with and needs no protection.
  const Case cases[] = {
      {"new file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"the key line is rewritten with the key as spelt; the rest stays",
       "; top\r\n[S]\r\n  Key = old \r\nz=1\r\n\r\n[t]\r\nk=2\r\n", "s", "key", "new",
       "; top\r\n[S]\r\nKey=new\r\nz=1\r\n\r\n[t]\r\nk=2\r\n"},
      {"new key after the section's last line, before blank lines",
       "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "k", "v",
       "[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nb=2\r\n"},
      {"new key into a last section without line break", "[s]\r\na=1", "s", "k", "v",
       "[s]\r\na=1\r\nk=v\r\n"},
      {"new section at the end", "[s]\na=1\n", "t", "k", "v", "[s]\na=1\n[t]\r\nk=v\r\n"},
      {"new section after a last line without line break", "x", "t", "k", "v",
       "x\r\n[t]\r\nk=v\r\n"},
      {"LF lines stay LF", "[s]\nk=1\nj=2\n", "s", "k", "3", "[s]\nk=3\nj=2\n"},
      {"only the first section of the name changes", "[s]\r\n[s]\r\nk=1\r\n", "s", "k", "2",
       "[s]\r\nk=2\r\n[s]\r\nk=1\r\n"},
      {"a value that reading would trim is quoted", "", "s", "k", " v ", "[s]\r\nk=\" v \"\r\n"},
      {"a quoted value keeps its quotes", "", "s", "k", "'v'", "[s]\r\nk=\"'v'\"\r\n"},
      {"a value with one quote is written plainly", "", "s", "k", "\"v", "[s]\r\nk=\"v\r\n"},
  };
  for (const Case& c : cases) {
    const std::string written = Write(c.content, c.section, c.key, c.value);
    EXPECT_EQ(written, c.expected) << c.title;
    // Reading back guards against a line that looks right but is found in another section or loses
    // characters. With two [s] sections the key must go into the first, since that is the one
    // searched.
    EXPECT_EQ(Read(written, c.section, c.key), c.value) << c.title;
  }
}

}  // namespace
