// The Windows backend of the process service and of the file services runplan uses, on real
// processes of Wine's (or Windows') command interpreter.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <map>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/win32/Encoding.h"
#include "tests/support/Win32TempFolder.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Win32TempFolder;
using Exit = platform::Processes::Exit;

platform::Processes& processes = platform::RealProcesses();
platform::FileSystem& files = platform::RealFileSystem();

void WriteFile(const std::string& path, const std::string& bytes) {
  auto file = files.Create(path);
  file->Write(bytes);
  file->Close();
}

// Writes `lines` into a batch file in `folder` and starts it there as runplan starts its jobs.
platform::Processes::Id Batch(const std::string& folder, const std::string& name,
                              const std::string& lines) {
  // With echo off the .out file holds only what the commands print, so tests can compare it byte
  // for byte.
  WriteFile(folder + name + ".bat", "@echo off\r\n" + lines);
  return processes.Start({processes.CommandInterpreter(), "/d", "/c", ".\\" + name + ".bat"},
                         folder, folder + name + ".out");
}

// On a timeout this records a failure and returns a default Exit, so the calling test goes on
// instead of reading an empty optional.
Exit WaitFor(platform::Processes::Id id) {
  const std::optional<Exit> exit = processes.WaitAny({id}, 60s);
  EXPECT_TRUE(exit.has_value());
  return exit.value_or(Exit{});
}

// About `seconds` seconds of waiting in a batch file.
std::string Pause(int seconds) {
  // ping sends one request a second, the first at once, so 3 seconds take 4 requests.
  return "ping -n " + std::to_string(seconds + 1) + " 127.0.0.1 >nul";
}

TEST(Win32Processes, RunsABatchFileInItsFolderWithOutputAndExitCode) {
  Win32TempFolder temp;
  EXPECT_TRUE(files.FileExists(processes.CommandInterpreter()));
  const auto id = Batch(temp.path(), "job", "cd\r\necho 100%%\r\necho wrong 1>&2\r\nexit /b 3\r\n");
  const Exit exit = WaitFor(id);
  EXPECT_EQ(exit.id, id);
  EXPECT_EQ(exit.code, 3u);
  const std::string folder = temp.path().substr(0, temp.path().size() - 1);
  EXPECT_EQ(files.ReadAll(temp.path() + "job.out"), folder + "\r\n100%\r\nwrong \r\n");
  EXPECT_GE(processes.LogicalProcessors(), 1u);
  EXPECT_GT(processes.PhysicalMemory(), std::uint64_t{64} << 20);
}

TEST(Win32Processes, WaitReportsTheFirstToEndOrNothingAfterTheLimit) {
  Win32TempFolder temp;
  const auto slow = Batch(temp.path(), "slow", Pause(3) + "\r\n");
  const auto fast = Batch(temp.path(), "fast", "exit /b 0\r\n");
  EXPECT_EQ(WaitFor(fast).id, fast);
  // slow pauses about 3 seconds, so 50 ms must run out. The job stays valid after that and can be
  // stopped and waited for.
  EXPECT_EQ(processes.WaitAny({slow}, 50ms), std::nullopt);
  processes.Stop(slow);
  // Stop does not use up the id: the job still ends through a wait, with the code kept for stopped
  // jobs.
  EXPECT_EQ(WaitFor(slow).code, platform::Processes::kStoppedCode);
}

// A stopped job takes its children with it; a job that ends takes what it left running.
TEST(Win32Processes, StopEndsTheWholeTreeAndAnEndEndsWhatIsLeft) {
  Win32TempFolder temp;
  const auto stopped =
      Batch(temp.path(), "stopped", "cmd /c \"" + Pause(2) + " & echo late>late.txt\"\r\n");
  const auto leaving = Batch(temp.path(), "leaving",
                             "start /b cmd /c \"" + Pause(2) + " & echo left>left.txt\"\r\n");
  EXPECT_EQ(WaitFor(leaving).id, leaving);
  // Gives the stopped job time to start its child, so that Stop meets a whole tree. The second
  // sleep outlasts the 2-second pauses, so a surviving child would have written its file by then.
  Sleep(500);
  processes.Stop(stopped);
  EXPECT_EQ(WaitFor(stopped).code, platform::Processes::kStoppedCode);
  Sleep(3500);
  EXPECT_FALSE(files.FileExists(temp.path() + "late.txt"));
  EXPECT_FALSE(files.FileExists(temp.path() + "left.txt"));
}

// One wait takes at most 64 handles; more jobs are waited for in turns.
TEST(Win32Processes, MoreJobsThanOneWaitTakes) {
  Win32TempFolder temp;
  std::map<platform::Processes::Id, std::uint32_t> codes;
  // 66 jobs exceed the 64 handles of one wait by two. Each exits with its own number, so a code
  // matched to the wrong job shows up.
  for (std::uint32_t n = 0; n < 66; ++n)
    codes[Batch(temp.path(), "j" + std::to_string(n), "exit /b " + std::to_string(n) + "\r\n")] = n;
  std::vector<platform::Processes::Id> running;
  for (const auto& [id, code] : codes) running.push_back(id);
  while (!running.empty()) {
    const std::optional<Exit> exit = processes.WaitAny(running, 60s);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->code, codes.at(exit->id));
    std::erase(running, exit->id);
  }
}

TEST(Win32Processes, AProgramThatIsNotThereDoesNotStart) {
  Win32TempFolder temp;
  EXPECT_THROW(processes.Start({temp.path() + "none.exe"}, temp.path(), temp.path() + "out"),
               platform::Error);
}

TEST(Win32FileSystem, LastWriteTimeFolderTestAndMovesThatReplaceNothing) {
  Win32TempFolder temp;
  const std::string file = temp.path() + "f.txt";
  WriteFile(file, "x");
  // The third field is the weekday, which the comparison below leaves out. File times are kept in
  // UTC, so the local time is converted before it is set, and LastWriteTime must convert it back.
  SYSTEMTIME local{2026, 12, 2, 15, 4, 23, 43, 125};
  SYSTEMTIME universal{};
  FILETIME written{};
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal));
  ASSERT_TRUE(SystemTimeToFileTime(&universal, &written));
  HANDLE handle = CreateFileW(platform::win32::ToWide(file).c_str(), FILE_WRITE_ATTRIBUTES, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &written));
  CloseHandle(handle);
  const platform::LocalTime t = files.LastWriteTime(file);
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
            (std::vector<int>{2026, 12, 15, 4, 23, 43, 125}));
  EXPECT_THROW(files.LastWriteTime(temp.path() + "none"), platform::Error);

  ASSERT_TRUE(files.MakeFolders(temp.path() + "d\\sub"));
  EXPECT_TRUE(files.FolderExists(temp.path() + "d"));
  EXPECT_FALSE(files.FolderExists(file));
  // A target that exists, even as a file, makes Move throw. The checks below show that the folder
  // and the file are both still whole.
  EXPECT_THROW(files.Move(temp.path() + "d", file), platform::Error);
  files.Move(temp.path() + "d", temp.path() + "d.old1");
  EXPECT_TRUE(files.FolderExists(temp.path() + "d.old1\\sub"));
  EXPECT_EQ(files.ReadAll(file), "x");
}

}  // namespace
