/*
 * Runs the built verdictor executable through the shell in a fresh temporary folder and checks its
 * exit code, its two output streams and the files it leaves. RunVerdictor starts the program and
 * gathers the first three into a Result, while SummaryPattern gives the regular expression for one
 * line of the summary log. Across the cases the exit code tells whether the check itself could be
 * done: a broken-off run still gives 0, an unreadable or unwritable file gives 1. The verdict
 * shows in the printed message and in the number after the log name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "common/Texts.h"
#include "tests/system/SystemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
namespace texts = common::texts;

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs verdictor in `folder` (its current folder) with the arguments given as shell words.
Result RunVerdictor(const fs::path& folder, const std::string& args,
                    const std::string& prefix = "") {
  const fs::path out = folder / "stdout.txt";
  const fs::path err = folder / "stderr.txt";
  // The shell opens both capture files before it starts the program, so they can be written even
  // when `prefix` switches to a user without rights to them. Relative names in `args` are resolved
  // after the cd, inside `folder`.
  const std::string command = "cd " + Quoted(folder.string()) + " && " + prefix + VERDICTOR_EXE +
                              " " + args + " >" + Quoted(out.string()) + " 2>" +
                              Quoted(err.string());
  const int status = std::system(command.c_str());
  Result result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Read(out);
  result.err = Read(err);
  // The captures lie in the folder under test, so they are removed before the caller looks at it.
  fs::remove(out);
  fs::remove(err);
  return result;
}

// "<log>,<status>, 4.nnnnnnnnnnnnnnE+0004" and CR LF: present-day stamps look so.
std::string SummaryPattern(const std::string& log, int status) {
  // Turns 1.log into 1\.log, so that the dot matches only itself. Only dots, backslashes and
  // slashes are escaped: a name with other special characters, such as + or (, would be read as a
  // pattern.
  return std::regex_replace(log, std::regex(R"([.\\/])"), R"(\$&)") + "," + std::to_string(status) +
         R"(, 4\.\d{14}E\+0004\r\n)";
}

TEST(VerdictorProgram, WithoutArgumentsPrintsTheUsage) {
  testing_support::TempFolder temp;
  const Result result = RunVerdictor(temp.path(), "");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out,
            std::string(texts::kUsageLine1) + "\r\n" + std::string(texts::kUsageLine2) + "\r\n");
  EXPECT_EQ(result.err, "");
}

TEST(VerdictorProgram, JudgesRunsAndAppendsTheirSummaryLines) {
  testing_support::TempFolder temp;
  const fs::path log = temp.path() / "1_0001.log";
  const fs::path err = temp.path() / "1_0001.err";
  // A rate line followed by an empty line, with an empty error file, gives status 10.
  Write(log, "1/1 - a.txt\r\n" + std::string(texts::kRateMarker) + "         12.5\r\n\r\n");
  Write(err, "");
  const std::string args = Quoted(log.string()) + " " + Quoted(err.string()) + " all.log";

  Result result = RunVerdictor(temp.path(), args);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(err)) << "an empty error file is deleted";
  const std::string first = Read(temp.path() / "all.log");
  EXPECT_TRUE(std::regex_match(first, std::regex(SummaryPattern(log.string(), 10)))) << first;

  // The same group again, now broken off: the line goes after the first, the error file
  // stays away untouched.
  Write(log, "1/1 - a.txt\r\n");
  // The first run deleted the error file, so this one works without it, and a fourth argument does
  // no harm. Without the closing empty line the status is 3.
  result = RunVerdictor(temp.path(), args + " ignored");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, std::string(texts::kNotEndedNormally) + log.string() + "\r\n");
  const std::string both = Read(temp.path() / "all.log");
  // The old text must be an exact prefix and the rest exactly one line, which shows appending
  // rather than rewriting.
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_TRUE(
      std::regex_match(both.substr(first.size()), std::regex(SummaryPattern(log.string(), 3))))
      << both;
}

TEST(VerdictorProgram, KeepsANamedErrorFileAndNamesCp932Paths) {
  testing_support::TempFolder temp;
  // "ログ,1.log": a Japanese name with a comma, which goes into the line as code page 932.
  Write(temp.path() / "\xE3\x83\xAD\xE3\x82\xB0,1.log", "\r\n");
  // The log alone would pass as ended normally. The text in the error file makes the status 2 and
  // keeps that file from being deleted.
  Write(temp.path() / "e.err", "warning\r\n");
  const Result result =
      RunVerdictor(temp.path(), Quoted("\xE3\x83\xAD\xE3\x82\xB0,1.log") + " e.err all.log");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, std::string(texts::kErrorMessagesPresent) + "e.err\r\n");
  EXPECT_EQ(Read(temp.path() / "e.err"), "warning\r\n");
  const std::string summary = Read(temp.path() / "all.log");
  // The argument goes in as UTF-8, six bytes for the two characters, and is expected back as the
  // four bytes 83 8D 83 4F. The comma in the name is written as it is, without quoting.
  EXPECT_TRUE(std::regex_match(summary, std::regex(SummaryPattern("\x83\x8D\x83\x4F,1.log", 2))))
      << summary;
}

TEST(VerdictorProgram, AMissingLogFileIsReported) {
  testing_support::TempFolder temp;
  const Result result = RunVerdictor(temp.path(), "missing.log e.err all.log");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("missing.log"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("No such file"), std::string::npos) << result.err;
  // A failed check must not even create the summary log.
  EXPECT_FALSE(fs::exists(temp.path() / "all.log"));
}

// Linux lets the folder's owner delete a read-only file; Windows does not, and neither may the
// checker, whoever runs it.
TEST(VerdictorProgram, AReadOnlyErrorFileIsNotDeleted) {
  testing_support::TempFolder temp;
  // With this log and an empty error file the checker would normally delete the error file, so the
  // run does reach the refusal.
  Write(temp.path() / "1.log", std::string(texts::kNoFilesToIndex) + "\r\n");
  Write(temp.path() / "1.err", "");
  fs::permissions(temp.path() / "1.err",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Result result = RunVerdictor(temp.path(), "1.log 1.err all.log");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Permission denied: 1.err"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(temp.path() / "1.err"));
  // The deletion comes before the summary line, so its failure leaves no line behind.
  EXPECT_FALSE(fs::exists(temp.path() / "all.log"));
}

TEST(VerdictorProgram, AReadOnlySummaryLogLosesNothing) {
  testing_support::TempFolder temp;
  std::string prefix;
  if (geteuid() == 0) {
    // Root writes through read-only permissions: run as nobody, in a folder open to it.
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    // The trailing blank matters, since the prefix is joined directly to the program's name.
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    fs::permissions(temp.path(), fs::perms::all);
  }
  Write(temp.path() / "1.log", "\r\n");
  Write(temp.path() / "1.err", "");
  Write(temp.path() / "all.log", "earlier,0, 4.63711831380208E+0004\r\n");
  // The error file must be writable for the other user too, or the run would already stop at its
  // deletion and never reach all.log.
  fs::permissions(temp.path() / "1.err", fs::perms::all);
  fs::permissions(temp.path() / "all.log",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Result result = RunVerdictor(temp.path(), "1.log 1.err all.log", prefix);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("all.log"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
  EXPECT_EQ(Read(temp.path() / "all.log"), "earlier,0, 4.63711831380208E+0004\r\n");
  EXPECT_FALSE(fs::exists(temp.path() / "1.err")) << "the verdict came before the failure";
}

// runplan's lanes: checks at once on one summary log. Every line arrives whole.
TEST(VerdictorProgram, ChecksAtOnceLoseAndTearNoSummaryLine) {
  testing_support::TempFolder temp;
  constexpr int kLanes = 8;
  constexpr int kRounds = 20;
  // One shell command that starts all eight checkers in the background, each with its own log and
  // error file but the same all.log.
  std::string many;
  for (int lane = 1; lane <= kLanes; ++lane)
    many += std::string(VERDICTOR_EXE) + " g" + std::to_string(lane) + ".log g" +
            std::to_string(lane) + ".err all.log & ";
  for (int round = 0; round < kRounds; ++round) {
    // The error files are written anew each round because a checker deletes an empty one.
    for (int lane = 1; lane <= kLanes; ++lane) {
      Write(temp.path() / ("g" + std::to_string(lane) + ".log"), "1/1 - a\r\n\r\n");
      Write(temp.path() / ("g" + std::to_string(lane) + ".err"), "");
    }
    // The wait keeps a round from overwriting logs still being read. It returns 0 whatever the
    // checkers returned, so a failed one shows only in the counts below.
    ASSERT_EQ(RunCommand("cd " + Quoted(temp.path()) + " && { " + many + "wait; }"), 0);
  }
  const std::string log = Read(temp.path() / "all.log");
  std::map<std::string, int> lines;
  const std::regex line(R"((g\d+\.log),0, 4\.\d{14}E\+0004\r\n)");
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    ++lines[(*it)[1]];
  // Cutting out every whole line must leave nothing; a torn line would remain here. With 8 lanes
  // and 20 rounds, 160 lines are expected, 20 under each name.
  EXPECT_EQ(std::regex_replace(log, line, ""), "") << "torn or foreign bytes";
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kLanes));
  for (const auto& [name, count] : lines) EXPECT_EQ(count, kRounds) << name;
}

}  // namespace
