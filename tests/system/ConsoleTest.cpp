// What the native programs write to their console: the usage when asked for it, code page 932
// into files and pipes, UTF-8 onto a terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "common/Texts.h"
#include "runner/reports/Texts.h"
#include "tests/system/SystemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
namespace t = common::texts;

struct Output {
  int exitCode = -1;
  std::string out;
};

// Runs the program with its standard output in a file and standard error in another.
Output Redirected(const TempFolder& temp, const std::string& exe, const std::string& args) {
  const fs::path out = temp.path() / "out.txt";
  Output run;
  run.exitCode = RunCommand(exe + " " + args + " >" + Quoted(out) + " 2>/dev/null");
  run.out = Read(out);
  return run;
}

// Runs the program on a terminal of its own (raw, so line ends arrive as written); what the
// terminal received from standard output and error together.
Output OnTerminal(const std::string& exe, const std::vector<std::string>& args) {
  termios raw{};
  cfmakeraw(&raw);
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  Output run;
  char buffer[4096];
  ssize_t n;
  // The read ends with an error once the program has closed its side.
  while ((n = read(terminal, buffer, sizeof buffer)) > 0)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ConsoleText, EachProgramAnswersHelpWithItsUsageAndExitCodeZero) {
  struct Case {
    std::string exe;
    std::string_view usage;
    const char* lineEnd;
  };
  // runplan speaks the language of the user's settings.
  const std::string locale = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=";
  const Case cases[] = {
      {PARCELOR_EXE, t::kParcelorUsage, "\n"},
      {FUSELOR_EXE, t::kFuselorUsage, "\n"},
      {VERDICTOR_EXE, t::kVerdictorUsage, "\r\n"},
      {locale + "C " + RUNPLAN_EXE, runner::texts::kUsage.en, ""},
      {locale + "ja_JP.UTF-8 " + RUNPLAN_EXE, runner::texts::kUsage.ja, ""},
  };
  TempFolder temp;
  for (const Case& c : cases) {
    for (const char* ask : {"--help", "'/?'"}) {
      const Output run = Redirected(temp, c.exe, ask);
      EXPECT_EQ(run.exitCode, 0) << c.exe << " " << ask;
      EXPECT_EQ(run.out, std::string(c.usage) + c.lineEnd) << c.exe << " " << ask;
    }
  }
}

TEST(ConsoleText, ATerminalGetsUtf8) {
  const Output usage = OnTerminal(VERDICTOR_EXE, {});
  EXPECT_EQ(usage.exitCode, 0);
  EXPECT_EQ(usage.out,
            "verdictor ログファイル名 エラーログファイル名　処理ログファイル名\r\n"
            "         エラーログを削除するプログラム\r\n");

  const Output help = OnTerminal(PARCELOR_EXE, {"/?"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("使い方:\r\n  Parcelor\r\n      ウィンドウを開きます。\r\n", 0), 0u)
      << help.out;

  // Standard error too: a start that would wait in the window.
  const Output waiting = OnTerminal(FUSELOR_EXE, {});
  EXPECT_EQ(waiting.exitCode, 2);
  EXPECT_NE(waiting.out.find("\n使い方:\r\n  Fuselor\r\n"), std::string::npos) << waiting.out;
}

}  // namespace
