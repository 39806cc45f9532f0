// The posix backend of the process service and of the new file services, on real processes
// and a real disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "tests/system/SystemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Read;
using testing_support::TempFolder;
using Exit = platform::Processes::Exit;

// The process tests share this one object, so each waits only for ids it started itself.
platform::Processes& processes = platform::RealProcesses();

// The id is the shell's own; whatever the command starts in the background has to be found by its
// pid, as PidIn does.
platform::Processes::Id Shell(const std::string& command, const fs::path& folder,
                              const fs::path& output) {
  return processes.Start({"/bin/sh", "-c", command}, folder.string(), output.string());
}

// Waits for the process that a test knows to end soon.
Exit WaitFor(platform::Processes::Id id) {
  // The limit turns a hang into a failed expectation, and the default Exit lets the caller's own
  // checks still run.
  const std::optional<Exit> exit = processes.WaitAny({id}, 10s);
  EXPECT_TRUE(exit.has_value());
  return exit.value_or(Exit{});
}

// Signal 0 delivers nothing and only asks whether the pid exists. A killed process keeps its pid
// until it is reaped, so this polls for about 2 s (200 times 10 ms).
bool Gone(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The shell creates the file empty before echo fills it, so empty counts as not yet written. After
// about 5 s without text, stol throws and the test fails.
pid_t PidIn(const fs::path& file) {
  for (int i = 0; i < 500 && Read(file).empty(); ++i) std::this_thread::sleep_for(10ms);
  return static_cast<pid_t>(std::stol(Read(file)));
}

TEST(PosixProcesses, RunsInItsFolderWithOutputAndErrorInOneFileAndNoInput) {
  TempFolder temp;
  // cat ends at once only if its input is already at the end; with an open input the shell would
  // never reach exit 3.
  const auto id = Shell("pwd; echo wrong >&2; cat; exit 3", temp.path(), temp.path() / "out");
  const Exit exit = WaitFor(id);
  EXPECT_EQ(exit.id, id);
  EXPECT_EQ(exit.code, 3u);
  EXPECT_EQ(Read(temp.path() / "out"), temp.path().string() + "\nwrong\n");
}

TEST(PosixProcesses, WaitReportsTheFirstToEndOrNothingAfterTheLimit) {
  TempFolder temp;
  const auto slow = Shell("sleep 1", temp.path(), temp.path() / "slow");
  const auto fast = Shell("exit 0", temp.path(), temp.path() / "fast");
  EXPECT_EQ(WaitFor(fast).id, fast);
  // 20 ms falls well inside the sleep of 1 s. Running into the limit does not use up the id: the
  // next wait still gets its exit code.
  EXPECT_EQ(processes.WaitAny({slow}, 20ms), std::nullopt);
  EXPECT_EQ(WaitFor(slow).code, 0u);
}

TEST(PosixProcesses, StopEndsTheWholeTreeAndAnEndEndsWhatIsLeft) {
  TempFolder temp;
  // The trailing wait keeps the shell alive, so Stop meets a running parent with a running child.
  const auto stopped = Shell("sleep 30 & echo $! >child; wait", temp.path(), temp.path() / "a");
  const pid_t child = PidIn(temp.path() / "child");
  // Without a wait this shell ends by itself with code 0 while its sleep is still running.
  const auto leaving = Shell("sleep 30 & echo $! >left", temp.path(), temp.path() / "b");
  const pid_t left = PidIn(temp.path() / "left");
  EXPECT_EQ(WaitFor(leaving).code, 0u);
  // The sleep lasts 30 s and Gone gives up after about 2 s, so only a kill can make this true.
  EXPECT_TRUE(Gone(left));
  processes.Stop(stopped);
  EXPECT_EQ(WaitFor(stopped).code, platform::Processes::kStoppedCode);
  EXPECT_TRUE(Gone(child));
}

TEST(PosixProcesses, AProgramThatIsNotThereDoesNotStart) {
  TempFolder temp;
  EXPECT_THROW(
      processes.Start({"/no/such/program"}, temp.path().string(), (temp.path() / "out").string()),
      platform::Error);
  // Here the program exists and the working folder is what fails.
  EXPECT_THROW(processes.Start({"/bin/true"}, (temp.path() / "missing").string(),
                               (temp.path() / "out").string()),
               platform::Error);
}

TEST(PosixProcesses, AnInterruptWakesTheWaitAndReachesNoChild) {
  TempFolder temp;
  // This has to come before the signal is sent, since an uncaught SIGINT ends the test process.
  processes.CatchInterrupt();
  // The child leads a process group of its own, so a terminal's Ctrl+C, which goes to the
  // foreground group, never reaches it.
  const auto id =
      Shell("cut -d' ' -f5 /proc/$$/stat; sleep 1; echo lived", temp.path(), temp.path() / "out");
  std::thread interrupt([] {
    std::this_thread::sleep_for(50ms);
    // This signal goes to the test process alone, so "lived" by itself proves little; the
    // comparison of process groups below shows that a terminal's Ctrl+C would miss the child.
    kill(getpid(), SIGINT);
  });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(processes.WaitAny({id}, 10s), std::nullopt);
  // The child runs for at least 1 s, so a return before 900 ms came from the interrupt.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms);
  interrupt.join();
  EXPECT_TRUE(processes.Interrupted());
  EXPECT_EQ(WaitFor(id).code, 0u);
  const std::string out = Read(temp.path() / "out");
  EXPECT_EQ(out.substr(out.find('\n') + 1), "lived\n");
  EXPECT_NE(std::stol(out), static_cast<long>(getpgrp()));
  EXPECT_GE(processes.LogicalProcessors(), 1u);
  EXPECT_GT(processes.PhysicalMemory(), std::uint64_t{64} << 20);
}

TEST(PosixFileSystem, LastWriteTimeFolderTestAndMovesThatReplaceNothing) {
  TempFolder temp;
  platform::FileSystem& files = platform::RealFileSystem();
  const fs::path file = temp.path() / "f.txt";
  testing_support::Write(file, "x");
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 15;
  local.tm_hour = 4;
  local.tm_min = 23;
  local.tm_sec = 43;
  // -1 lets mktime decide on daylight saving, so the expected local time holds in whatever zone
  // the test runs.
  local.tm_isdst = -1;
  // The entries are access and write time; 125000000 ns gives the 125 ms expected below, and
  // tm_mon 11 comes back as month 12.
  const timespec times[2] = {{mktime(&local), 125000000}, {mktime(&local), 125000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const platform::LocalTime t = files.LastWriteTime(file.string());
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
            (std::vector<int>{2026, 12, 15, 4, 23, 43, 125}));
  EXPECT_THROW(files.LastWriteTime((temp.path() / "none").string()), platform::Error);

  fs::create_directories(temp.path() / "d" / "sub");
  EXPECT_TRUE(files.FolderExists((temp.path() / "d").string()));
  EXPECT_FALSE(files.FolderExists(file.string()));
  EXPECT_THROW(files.Move((temp.path() / "d").string(), file.string()), platform::Error);
  files.Move((temp.path() / "d").string(), (temp.path() / "d.old1").string());
  EXPECT_TRUE(fs::is_directory(temp.path() / "d.old1" / "sub"));
  EXPECT_EQ(Read(file), "x");
}

}  // namespace
