// Folder names that code page 932 cannot hold exactly, folders with more attribute bits than the
// folder bit, and trailing backslashes, under Wine: Parcelor.exe and Fuselor.exe write the
// scripts, the command interpreter runs them, and recording stand-ins take the place of mknmz,
// nmzmerge and verdictor. What the scripts name is exactly what is on the disk.
#include <gtest/gtest.h>

#include <set>

#include "common/ErrorText.h"
#include "common/NamazuIndex.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
using Lines = std::vector<std::string>;
namespace texts = common::texts;

std::string Utf8(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

std::string Utf8(std::string_view cp932) {
  return Utf8(Wide(std::string(cp932)));
}

// Wine takes a folder for read-only when its Linux permissions forbid writing, and ignores the
// attribute set from Windows: the permissions are changed by the Linux chmod, started from here.
// Wine cannot wait for a Linux program, so the attribute is watched instead.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::wstring& folder) : folder_(folder) {
    Chmod(L"a-w", [&] { return ReadOnly(); });
  }
  ~ReadOnlyFolder() {
    Chmod(L"u+w", [&] { return !ReadOnly(); });
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool ReadOnly() const {
    const DWORD attributes = GetFileAttributesW(folder_.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }

 private:
  template <typename Done>
  void Chmod(const wchar_t* mode, Done done) {
    const std::wstring path = LinuxPath(folder_);
    if (path.empty()) return;  // Windows itself: the folder stays as it is
    if (StartLinux(L"Z:\\bin\\chmod " + std::wstring(mode) + L" \"" + path + L"\""))
      WaitFor(done, 10s);
  }

  std::wstring folder_;
};

// The folder's files, found below it in any depth, except below folders in `skipped`.
void FilesBelow(const std::wstring& folder, const std::set<std::wstring>& skipped,
                std::vector<std::wstring>& files) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      files.push_back(folder + name);
    else if (skipped.count(folder + name + L"\\") == 0)
      FilesBelow(folder + name + L"\\", skipped, files);
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

// Runs the batch file with the command interpreter in a folder of its own under `programs`;
// returns what it printed.
std::string RunScript(const ProgramFolder& programs, const std::string& batch) {
  const std::string work = programs.temp.path() + "work\\";
  MakeFolder(work);
  programs.PutToolsOnPath();
  const std::string output = programs.temp.path() + "batch.out";
  RunBatch(batch, work, output);
  return ReadFile(output);
}

struct NameNotHeld {
  std::wstring name;
  std::string shown;  // as the list shows it
};

// Names that code page 932 cannot hold: each would be taken for another folder, or none.
const NameNotHeld kNotHeld[] = {
    {L"x\u00A5..\u00A5..\u00A5outside", "x?..?..?outside"},  // ¥ would become "\"
    {L"a\u00A6b", "a?b"},                                    // ¦ would become "|", unquoted
    {L"caf\u00E9", "caf?"},                                  // é would become "e", beside cafe
    {L"\u6CE2\u301C\u7DDA", "\x94\x67?\x90\xFC"},            // 波〜線: 〜 would become "?"
    {L"\xD83D\xDE00", "??"},                                 // an emoji
};
// Folders that every run must index: a plain one, the "e" beside the é, a dot folder (hidden
// under Wine), a read-only one, and one with a file whose name is not held.
const wchar_t* const kIndexed[] = {L"plain", L"cafe", L".dot", L"ro", L"notes"};

TEST(ExactNames, EveryGroupIsAFolderOfTheTreeAndEveryFolderLeftOutIsListed) {
  const ProgramFolder f({PARCELOR_EXE}, {.beside = {"verdictor"}, .tools = {"mknmz"}});

  // Two files in every folder: at a limit of one file, each folder is a group of its own.
  const std::string src = f.temp.path() + "src\\";
  const std::wstring wsrc = Wide(src);
  auto file = [](const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  };
  auto folderWithFiles = [&](const std::wstring& folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    file(folder + L"\\f0");
    file(folder + L"\\f1");
  };
  MakeFolder(src);
  folderWithFiles(Wide(f.temp.path() + "outside"));  // where x¥..¥..¥outside would lead
  for (const NameNotHeld& n : kNotHeld) folderWithFiles(wsrc + n.name);
  for (const wchar_t* name : kIndexed) folderWithFiles(wsrc + name);
  folderWithFiles(wsrc + L"a%b%c");             // two % that "cmd /c" would expand
  file(wsrc + L"notes\\caf\u00E9 \u301C.txt");  // a file's name never goes into a script
  ReadOnlyFolder readOnly(wsrc + L"ro");
  ASSERT_TRUE(readOnly.ReadOnly());
  ASSERT_EQ(GetFileAttributesW((wsrc + L".dot").c_str()) & FILE_ATTRIBUTE_HIDDEN,
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));

  // The window, as a user runs it: the button, the list, then the four edits, each folder's
  // with its picker button after it.
  ProgramWindow w(f.exe, "");
  ASSERT_NE(w.form, nullptr);
  enum { kButton, kList, kSource, kSourceBrowse, kIndex, kIndexBrowse, kFileLimit, kSizeLimit };
  auto run = [&] {
    w.Click(kButton);
    HWND box = w.WaitBox();
    const Box seen = box != nullptr ? ReadBox(box) : Box{};
    if (box != nullptr) CloseBox(box);
    return seen;
  };
  const std::string idx = f.temp.path() + "idx\\";
  SetText(w[kIndex], idx);
  SetText(w[kFileLimit], "1");
  SetText(w[kSizeLimit], "100000000");

  // A source folder typed with a character that code page 932 cannot hold is refused.
  SendMessageW(w[kSource], WM_SETTEXT, 0, reinterpret_cast<LPARAM>((wsrc + L"caf\u00E9").c_str()));
  const Box refused = run();
  EXPECT_NE(refused.text.find(common::ErrorText(platform::TextNotHeld(src + "caf?"))),
            std::string::npos)
      << refused.text;
  EXPECT_FALSE(Exists(idx + "ci.bat"));

  SetText(w[kSource], src);
  EXPECT_EQ(run().text, texts::kFinished);
  const Lines list = ListLines(w[kList]);
  EXPECT_EQ(w.CloseAndWait(), 0);

  // Every folder left out is in the list and in the UTF-8 list beside ci.bat, by its name.
  std::set<std::string> listed;
  std::set<std::string> expectedListed;
  std::set<std::string> expectedFile;
  const std::string notHeld = std::string(texts::kLeftOutNameNotHeld) + ": ";
  const std::string notScriptable = std::string(texts::kLeftOutNotScriptable) + ": ";
  std::set<std::wstring> leftOutByName;
  for (const NameNotHeld& n : kNotHeld) {
    expectedListed.insert(notHeld + src + n.shown + "\\");
    expectedFile.insert(Utf8(notHeld) + Utf8(wsrc + n.name) + "\\");
    leftOutByName.insert(wsrc + n.name + L"\\");
  }
  expectedListed.insert(notScriptable + src + "a%b%c\\");
  expectedFile.insert(Utf8(notScriptable) + Utf8(src) + "a%b%c\\");
  for (const std::string& line : list) {
    if (line.rfind(notHeld, 0) == 0) listed.insert(line);
    const std::size_t colon = line.find(':');
    if (line.find(notScriptable) == colon + 1) listed.insert(line.substr(colon + 1));
  }
  EXPECT_EQ(listed, expectedListed);
  // Their count, then the files in groups and the files left to the final run, there and in the
  // file's last line.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[list.size() - 2], std::string(texts::kLeftOutCount) + "6");
  EXPECT_EQ(list.back().rfind(texts::kFilesInGroups, 0), 0u) << list.back();
  std::vector<std::string> inFile;
  const std::string excluded = ReadFile(idx + "ci-excluded.txt");
  for (std::size_t at = 0, end; (end = excluded.find("\r\n", at)) != std::string::npos;
       at = end + 2)
    inFile.push_back(excluded.substr(at, end - at));
  ASSERT_FALSE(inFile.empty());
  EXPECT_EQ(inFile.back().rfind(Utf8(texts::kFilesInGroups), 0), 0u) << inFile.back();
  EXPECT_EQ(std::set<std::string>(inFile.begin(), inFile.end() - 1), expectedFile);

  // ci.bat under the command interpreter: every group reaches mknmz as the folder on the disk.
  const std::string script = ReadFile(idx + "ci.bat");
  EXPECT_EQ(script.find("outside"), std::string::npos) << script;
  const std::string output = RunScript(f, idx + "ci.bat");
  const auto indexed = Calls(f.bin + "mknmz.args");
  std::set<std::string> groups;
  for (const Lines& call : indexed) {
    ASSERT_EQ(call.size(), 4u) << output;
    const std::string& folder = call[3];
    groups.insert(folder);
    // Within the source tree, also once the system has folded the path.
    wchar_t full[MAX_PATH];
    ASSERT_GT(GetFullPathNameW(Wide(folder).c_str(), MAX_PATH, full, nullptr), 0u);
    EXPECT_EQ(std::wstring(full).rfind(wsrc, 0), 0u) << folder;
    EXPECT_TRUE(Exists(folder)) << folder;
  }
  std::set<std::string> expectedGroups;
  for (const wchar_t* name : kIndexed) expectedGroups.insert(src + Narrow(name) + "\\");
  EXPECT_EQ(groups, expectedGroups);
  EXPECT_EQ(indexed.size(), groups.size());
  EXPECT_EQ(Calls(f.prog + "verdictor.args").size(), groups.size());

  // Every file under a walked folder is in exactly one group, or in none and left to the final
  // run of cm.bat; what lies below a folder not walked counts for nothing.
  std::vector<std::wstring> files;
  FilesBelow(wsrc, leftOutByName, files);
  ASSERT_EQ(files.size(), 2 * (std::size(kIndexed) + 1) + 1);
  for (const std::wstring& path : files) {
    const std::wstring folder = path.substr(0, path.rfind(L'\\') + 1);
    int takenBy = 0;
    for (const std::string& group : groups) takenBy += folder.rfind(Wide(group), 0) == 0;
    EXPECT_EQ(takenBy, folder == wsrc + L"a%b%c\\" ? 0 : 1) << Utf8(path);
  }
}

// Several backslashes at the end of a quoted path: each reaches the program as the path stands.
// The index folder as typed, and the source folder of a run record (an earlier planner stored
// the text as it was typed), both end in two.
TEST(ExactNames, TrailingBackslashesReachTheProgramsAsTheyStand) {
  const ProgramFolder f({FUSELOR_EXE}, {.beside = {}, .tools = {"mknmz", "nmzmerge"}});

  const std::string idx = f.temp.path() + "i dx\\";
  for (const char* group : {"1_0001", "1_0002"}) {
    MakeFolder(idx + group);
    for (std::string_view file : common::namazu::kWholeIndexFiles)
      WriteFile(idx + group + "\\" + std::string(file), "r");
  }
  const std::string src = f.temp.path() + "s rc\\\\";
  MakeFolder(src);
  WriteFile(f.prog + "namazu.ini",
            "[" + std::string(texts::kSectionResult) + "]\r\n" + std::string(texts::kFolderCount) +
                "=2\r\n" + std::string(texts::kTargetSourceFolder) + "=" + src + "\r\n");

  Process merger(f.prog + "Fuselor.exe", "\"" + idx + "\\\"");
  ASSERT_EQ(merger.Wait(60s), 0);
  ASSERT_TRUE(Exists(idx + "cm.bat"));
  const std::string output = RunScript(f, idx + "cm.bat");
  EXPECT_EQ(Calls(f.bin + "nmzmerge.args"),
            (std::vector<Lines>{{idx + "2_0001", idx + "1_0001", idx + "1_0002"}}))
      << output;
  EXPECT_EQ(Calls(f.bin + "mknmz.args"), (std::vector<Lines>{{"-U", "-s", "-O", idx, src}}))
      << output;
  EXPECT_TRUE(Exists(idx + "NMZ.r")) << "xcopy took the merged index into the index folder";
  EXPECT_TRUE(Exists(idx + "99mknmz.log")) << "cd /d took the last run into the index folder";
}

}  // namespace
