// The Windows backend of the platform layer on a real (Wine or Windows) file system.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/FullPath.h"
#include "platform/System.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Encoding.h"
#include "tests/support/Win32TempFolder.h"

namespace {

using platform::win32::FromWide;
using platform::win32::ToWide;

// 表 ends in 0x5C, the backslash byte; ソ too.
const std::string kHyou = "\x95\x5C";
const std::string kSo = "\x83\x5C";

using TempFolder = testing_support::Win32TempFolder;

// Closes the file before returning, so a later open, search or replacement in the test does not
// meet a handle that is still held.
void WriteFile(const std::string& path, const std::string& bytes) {
  auto file = platform::RealFileSystem().Create(path);
  file->Write(bytes);
  file->Close();
}

// Collects a whole search by name, with "." and ".." among the entries. A null search gives an
// empty map, so a test that cares why a search failed has to call ListFolder itself.
std::map<std::string, platform::SearchEntry> List(const std::string& folder) {
  std::map<std::string, platform::SearchEntry> entries;
  auto search = platform::RealFileSystem().ListFolder(folder);
  if (!search) return entries;
  for (platform::SearchEntry entry; search->Next(entry);) entries[entry.name] = entry;
  return entries;
}

TEST(Win32Platform, ProcessRunsInCodePage932) {
  // Without the Japanese locale Wine falls back to 1252 and the console tests mean nothing.
  EXPECT_EQ(GetACP(), 932u);
}

TEST(Win32Platform, ConvertsCodePage932BothWays) {
  const std::string texts[] = {"", "D:\\idx\\", kHyou + "\\" + kSo, "\x8D\xEC\x81\x40\x90\xAC"};
  for (const std::string& text : texts) EXPECT_EQ(FromWide(ToWide(text)), text);
  // The bytes are 95 5C 5C. The first 5C belongs to the character and only the second is a
  // separator, so a conversion that went byte by byte would see two backslashes.
  EXPECT_EQ(ToWide(kHyou + "\\"), std::wstring(L"\u8868\\"));
}

// Conversion has two forms. ToCp932 puts "?" for what the code page lacks and clears the exact
// flag, which is good enough for display. FromWideExact throws for the same texts, because a path
// with a replaced character would name something else.
TEST(Win32Platform, TextsAreHeldExactlyOrShownWithQuestionMarks) {
  struct Case {
    std::wstring wide;
    std::string cp932;
    bool exact;
  };
  // No best fit: each of these has a look-alike that would change the path.
  const Case cases[] = {
      {L"D:\\\u8868\\", "D:\\" + kHyou + "\\", true},
      {L"\uFF5E", "\x81\x60", true},                        // ～ (full-width tilde)
      {L"x\u00A5..\u00A5outside", "x?..?outside", false},   // ¥ would become "\"
      {L"a\u00A6b", "a?b", false},                          // ¦ would become "|"
      {L"caf\u00E9", "caf?", false},                        // é would become "e"
      {L"\u6CE2\u301C\u7DDA", "\x94\x67?\x90\xFC", false},  // 波〜線
  };
  for (const Case& c : cases) {
    const platform::Cp932Text text = platform::win32::ToCp932(c.wide);
    EXPECT_EQ(text.text, c.cp932) << c.cp932;
    EXPECT_EQ(text.exact, c.exact) << c.cp932;
    if (!c.exact) {
      EXPECT_THROW(platform::win32::FromWideExact(c.wide), platform::Error);
    }
  }
  // Only the flag is checked: the character takes two UTF-16 units on Windows, and how many
  // question marks it becomes is left open.
  EXPECT_FALSE(platform::win32::ToCp932(L"\U0001F600").exact);  // an emoji
  // A folder given on the command line is taken exactly, or the start is refused.
  EXPECT_THROW(platform::win32::ArgumentsOf(L"Parcelor.exe D:\\caf\u00E9 D:\\idx 1 2"),
               platform::Error);
}

// A backslash before a closing quote stays a plain backslash, unlike in the usual C runtime rules,
// where it would escape the quote. So "D:\my src\" followed by x gives two arguments, the first
// with its backslash kept. Extra blanks between or after arguments add none.
TEST(Win32Platform, ArgumentsDropTheProgramNameQuotedOrNot) {
  using Args = std::vector<std::string>;
  const std::pair<std::wstring, Args> cases[] = {
      {L"Parcelor.exe", {}},
      {L"Parcelor.exe D:\\src D:\\idx 10 20", {"D:\\src", "D:\\idx", "10", "20"}},
      {L"\"C:\\Program Files\\x\\Parcelor.exe\" \"D:\\my src\\\" x", {"D:\\my src\\", "x"}},
      {L"\"C:\\a b\\P.exe\"", {}},
      {L"C:\\tools\\Fuselor.exe   D:\\\u8868\\ ", {"D:\\" + kHyou + "\\"}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(platform::win32::ArgumentsOf(line), expected) << FromWide(line);
    EXPECT_EQ(platform::win32::ArgumentCountOf(line), expected.size()) << FromWide(line);
  }
  // Counted also where one cannot be read, so a start without a user is known as one.
  EXPECT_EQ(platform::win32::ArgumentCountOf(L"P.exe \"D:\\caf\u00E9 \u301C\" D:\\idx 1 2"), 4u);
}

TEST(Win32Platform, ProgramDirectoryHoldsTheRunningProgram) {
  const std::string directory = platform::RealSystem().ProgramDirectory();
  // Has to stop the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), '\\');
  // The name must match that of the test program as built. It is appended directly because the
  // directory already ends in a backslash.
  EXPECT_TRUE(platform::RealFileSystem().FileExists(directory + "win32_tests.exe"));
}

TEST(Win32Platform, SearchReportsNamesAttributesAndLargeSizes) {
  TempFolder temp;
  auto& fs = platform::RealFileSystem();
  ASSERT_TRUE(fs.MakeFolders(temp.path() + kHyou + "\\" + kSo + "\\"));
  WriteFile(temp.path() + "plain", "abc");
  WriteFile(temp.path() + kHyou + "\\x.txt", "12345");
  // A file past 4 GiB, made sparse by moving its end.
  {
    HANDLE big = CreateFileW(ToWide(temp.path() + "big.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(big, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    // Needs more than 32 bits. If the upper half of the size were dropped, the search would report
    // 705,032,704, which is 5,000,000,000 less 4,294,967,296.
    end.QuadPart = 5'000'000'000LL;
    ASSERT_TRUE(SetFilePointerEx(big, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(big));
    CloseHandle(big);
  }
  SetFileAttributesW(ToWide(temp.path() + "plain").c_str(),
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

  auto entries = List(temp.path());
  // Checked before any lookup, because operator[] adds an empty entry for a name that is absent
  // and would change the count.
  ASSERT_EQ(entries.size(), 5u) << "., .., plain, big.bin, " << kHyou;
  EXPECT_EQ(entries["."].attributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(entries["plain"].size, 3u);
  EXPECT_EQ(entries["plain"].attributes,
            static_cast<std::uint32_t>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(entries["big.bin"].size, 5'000'000'000u);
  EXPECT_EQ(entries[kHyou].attributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  // "*.*" takes names without a dot too, and the 0x5C byte of 表 is no separator.
  auto inner = List(temp.path() + kHyou + "\\");
  EXPECT_EQ(inner.count(kSo), 1u);
  EXPECT_EQ(inner["x.txt"].size, 5u);
  // Windows refuses to delete a file marked read-only, so the mark is taken off before the
  // temporary folder goes.
  SetFileAttributesW(ToWide(temp.path() + "plain").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Win32Platform, SearchMarksNamesThatCodePage932CannotHold) {
  TempFolder temp;
  // The last letter is appended after the conversion because code page 932 cannot express it.
  ASSERT_TRUE(CreateDirectoryW(ToWide(temp.path() + "caf").append(L"\u00E9").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(ToWide(temp.path() + kHyou).c_str(), nullptr));
  auto entries = List(temp.path());
  ASSERT_EQ(entries.count("caf?"), 1u);
  // "?" cannot occur in a Windows file name, so the shown name would not lead back to this folder.
  // The flag warns of that, and utf8Name carries the real name. For a name that is held exactly,
  // utf8Name stays empty.
  EXPECT_FALSE(entries["caf?"].nameExact);
  EXPECT_EQ(entries["caf?"].utf8Name, "caf\xC3\xA9");
  EXPECT_TRUE(entries[kHyou].nameExact);
  EXPECT_EQ(entries[kHyou].utf8Name, "");
}

// The in-memory disk of the unit tests folds paths by the same rules as the system.
TEST(Win32Platform, FullPathsAreTheSystemsOwn) {
  wchar_t current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
  const std::string folder = FromWide(current);
  // Covers relative paths, steps above the folder, doubled and forward slashes, a path from the
  // root without a drive, one relative to a drive, and a character whose second byte is 0x5C.
  const std::string paths[] = {"rel",    "rel\\..\\x\\",   ".",
                               "..\\..", "C:\\a\\\\b\\\\", "\\x",
                               "C:rel",  "C:/x//y/",       "D:\\" + kHyou + "\\..\\x"};
  for (const std::string& path : paths)
    EXPECT_EQ(platform::RealFileSystem().FullPath(path), platform::FoldFullPath(folder, path, true))
        << path;
  EXPECT_THROW(platform::RealFileSystem().FullPath(""), platform::Error);
}

TEST(Win32Platform, SearchOfAMissingFolderFailsWithThePath) {
  TempFolder temp;
  const std::string missing = temp.path() + "missing\\";
  try {
    platform::RealFileSystem().ListFolder(missing);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    // The error carries the folder as the caller wrote it, closing backslash included.
    EXPECT_EQ(e.path(), missing);
    EXPECT_FALSE(e.message().empty());
  }
  // An empty folder lists nothing of its own, and no error.
  CreateDirectoryW(ToWide(temp.path() + "empty").c_str(), nullptr);
  // Passed without a closing backslash, unlike the other folders listed here, so both spellings
  // must work.
  auto entries = List(temp.path() + "empty");
  entries.erase(".");
  entries.erase("..");
  EXPECT_TRUE(entries.empty());
}

TEST(Win32Platform, PathsPastTheOldLimitAreReached) {
  TempFolder temp;
  auto& fs = platform::RealFileSystem();
  // Grows by 41 characters at a time until it has at least 400, well past the 260 of MAX_PATH.
  // Creating, testing, listing, reading and removing must each cope with such a path.
  std::string deep = temp.path();
  while (deep.size() < 400) deep += std::string(40, 'd') + "\\";
  ASSERT_TRUE(fs.MakeFolders(deep));
  WriteFile(deep + "ci.bat", "mkdir x\r\n");
  EXPECT_TRUE(fs.FileExists(deep + "ci.bat"));
  // The folder exists, but FileExists answers for files only.
  EXPECT_FALSE(fs.FileExists(deep));
  EXPECT_EQ(List(deep).count("ci.bat"), 1u);
  EXPECT_EQ(fs.ReadAll(deep + "ci.bat"), "mkdir x\r\n");
  fs.Remove(deep + "ci.bat");
  EXPECT_FALSE(fs.FileExists(deep + "ci.bat"));
}

TEST(Win32Platform, AppendKeepsTheContentAndShutsOutASecondWriter) {
  TempFolder temp;
  auto& fs = platform::RealFileSystem();
  const std::string log = temp.path() + "all.log";
  WriteFile(log, "one\r\n");
  {
    auto first = fs.Append(log);
    // The second Append has to fail while the first is still open. Nothing has been written
    // through the first yet, so the reader sees just the original line.
    EXPECT_THROW(fs.Append(log), platform::Error);
    EXPECT_EQ(fs.ReadAll(log), "one\r\n") << "readers are let in";
    first->Write("two\r\n");
    first->Close();
  }
  // Works again once the first writer is closed, and adds at the end. The size is then 5 + 5 + 7 =
  // 17 bytes.
  auto again = fs.Append(log);
  again->Write("three\r\n");
  again->Close();
  EXPECT_EQ(fs.ReadAll(log), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(fs.SizeForUpdate(log), 17u);

  // Append also creates a file that is not there, here with size 0.
  auto created = fs.Append(temp.path() + "new.log");
  created->Close();
  EXPECT_EQ(fs.SizeForUpdate(temp.path() + "new.log"), 0u);
}

TEST(Win32Platform, ReplaceRemoveAndTheirErrors) {
  TempFolder temp;
  auto& fs = platform::RealFileSystem();
  {
    // As runplan puts its record in place: written, flushed past the cache, closed, replaced.
    auto file = fs.Create(temp.path() + "a");
    file->Write("new");
    file->Flush();
    file->Close();
  }
  WriteFile(temp.path() + "b", "old");
  // The target already exists and is overwritten, and the source name is gone afterwards.
  fs.Replace(temp.path() + "a", temp.path() + "b");
  EXPECT_EQ(fs.ReadAll(temp.path() + "b"), "new");
  EXPECT_FALSE(fs.FileExists(temp.path() + "a"));

  const std::string missing = temp.path() + "missing";
  // Create is among them because it does not make missing folders on the way to the file.
  const std::function<void()> failing[] = {
      [&] { fs.Remove(missing); },
      [&] { fs.OpenRead(missing); },
      [&] { fs.SizeForUpdate(missing); },
      [&] { fs.Create(temp.path() + "no\\such\\ci.bat"); },
  };
  for (const auto& call : failing) EXPECT_THROW(call(), platform::Error);
  // Reports failure by its result, where the calls above throw. It relies on "b" still being the
  // file put in place earlier in this test.
  EXPECT_FALSE(fs.MakeFolders(temp.path() + "b\\sub\\"));  // a file stands in the way
}

}  // namespace
