/*
 * Runs the checker on an in-memory file system and a fake system, then compares the output
 * streams, the exit code and the files left. The last line of a log decides the verdict: empty is
 * a normal end, the no-files text an end without data, anything else a broken run with status 3.
 * After the first two the error file is measured: empty, it is deleted; otherwise it is kept and
 * named, with status 2. A rate above 10 adds 10, and the status goes to the summary log. A step
 * that fails ends the run and leaves the earlier ones done.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "checker/Verdictor.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

using testing_support::FakeSystem;
using testing_support::MemoryFileSystem;
using Op = MemoryFileSystem::Op;
namespace texts = common::texts;

const std::string kLog = "D:\\idx\\1_0001.log";
const std::string kErr = "D:\\idx\\1_0001.err";
const std::string kSummary = "all.log";
// FakeSystem's clock: 04:23:43.125 on 15 December 2026.
const std::string kStamp = " 4.63711831380208E+0004";

// Each line gets its own line end, so a final "" makes a log whose last line is empty: {"a", ""}
// becomes a, CR LF, CR LF. Without it the last text is the last line, since the final line end
// starts no new one.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The indexer's rate line: the figure starts after byte 21.
std::string Rate(const std::string& figure) {
  // Blanks fill the marker up to 21 bytes. A longer marker would make the unsigned subtraction
  // wrap, and the string constructor would throw.
  return std::string(texts::kRateMarker) + std::string(21 - texts::kRateMarker.size(), ' ') +
         figure;
}

std::string Out(std::string_view text, const std::string& name = "") {
  return std::string(text) + name + "\r\n";
}

// Status 2 gives D:\idx\1_0001.log,2, 4.63711831380208E+0004 with the default log. The blank after
// the second comma belongs to the stamp, where a minus could stand.
std::string Summary(int status, const std::string& log = kLog) {
  return log + "," + std::to_string(status) + "," + kStamp + "\r\n";
}

// One log for each outcome: an empty last line, the no-files text as the last line, and a last
// line that is neither.
const std::string kNormalEnd = Lines({"1/2 - D:\\src\\a.txt", Rate("4"), ""});
const std::string kNoFiles = Lines({std::string(texts::kNoFilesToIndex)});
const std::string kBrokenOff = Lines({"1/2 - D:\\src\\a.txt"});

struct CheckerRun {
  MemoryFileSystem fs;
  FakeSystem system;

  // The run happens inside this call, so the files it is to find must be in fs before it. The
  // result is the exit code.
  int Start(const std::vector<std::string>& args) {
    fs.AddFolder("D:\\idx");
    system.arguments = args;
    return checker::RunVerdictor(fs, system);
  }
};

// A row names what differs from a plain run with three arguments, an empty error file, no summary
// log yet and a decimal point. The expectations default to a quiet run that deletes the error file
// and makes no summary log, so a row that expects a summary line has to say so.
struct Case {
  const char* title;
  std::optional<std::string> log;       // none: no log file
  std::optional<std::string> err = "";  // none: no error file
  std::vector<std::string> args = {kLog, kErr, kSummary};
  std::optional<std::string> summaryBefore = std::nullopt;  // none: no summary log yet
  bool errReadOnly = false;
  bool summaryReadOnly = false;
  char separator = '.';
  // What the run leaves:
  std::string out = "";
  // Whether kErr exists after the run, so it is false as well for a row that had no error file to
  // begin with.
  bool errKept = false;
  std::optional<std::string> summary = std::nullopt;
  int exitCode = 0;
  std::string report = "";  // standard error
};

// Builds the files of a row, runs the checker once and compares what it left. The log goes under
// the row's own first argument, but the error file and the summary log keep their fixed names. So
// a row with fewer arguments also proves that the files it does not name were left alone.
void Check(const Case& c) {
  SCOPED_TRACE(c.title);
  CheckerRun run;
  if (c.log) run.fs.AddFile(c.args[0], *c.log);
  if (c.err) {
    run.fs.AddFile(kErr, *c.err);
    if (c.errReadOnly) run.fs.SetReadOnly(kErr, true);
  }
  if (c.summaryBefore) {
    run.fs.AddFile(kSummary, *c.summaryBefore);
    if (c.summaryReadOnly) run.fs.SetReadOnly(kSummary, true);
  }
  run.system.decimalSeparator = c.separator;
  EXPECT_EQ(run.Start(c.args), c.exitCode);
  EXPECT_EQ(run.system.out, c.out);
  EXPECT_EQ(run.system.err, c.report);
  EXPECT_EQ(run.fs.Exists(kErr), c.errKept);
  if (c.errKept && c.err) {
    EXPECT_EQ(run.fs.Content(kErr), *c.err);
  }
  EXPECT_EQ(run.fs.Exists(kSummary), c.summary.has_value());
  if (c.summary) {
    EXPECT_EQ(run.fs.Content(kSummary), *c.summary);
  }
}

// The last line must match exactly once its CRs are dropped: a trailing blank makes the no-files
// text unknown and gives 3, while a lone CR leaves an empty line and gives 0. An empty log is
// taken as one blank, so it does not pass for a normal end. With status 3 the error file is not
// measured, so it may be missing.
TEST(Verdictor, OutcomeOfTheLastLine) {
  const Case cases[] = {
      {.title = "normal end, empty error file: deleted, quiet",
       .log = kNormalEnd,
       .summary = Summary(0)},
      {.title = "normal end, 1-byte error file: kept and named",
       .log = kNormalEnd,
       .err = "x",
       .out = Out(texts::kErrorMessagesPresent, kErr),
       .errKept = true,
       .summary = Summary(2)},
      {.title = "no files to index, empty error file: deleted",
       .log = kNoFiles,
       .out = Out(texts::kNoData),
       .summary = Summary(0)},
      {.title = "no files to index, the error file says why: kept and named",
       .log = kNoFiles,
       .err = "warning\r\n",
       .out = Out(texts::kNoData) + Out(texts::kErrorMessagesPresent, kErr),
       .errKept = true,
       .summary = Summary(2)},
      {.title = "the no-files text with a trailing blank is another text",
       .log = Lines({std::string(texts::kNoFilesToIndex) + " "}),
       .out = Out(texts::kNotEndedNormally, kLog),
       .errKept = true,
       .summary = Summary(3)},
      {.title = "any other last line: the error file is not touched, even when missing",
       .log = kBrokenOff,
       .err = std::nullopt,
       .out = Out(texts::kNotEndedNormally, kLog),
       .summary = Summary(3)},
      {.title = "an empty log has the last line ' '",
       .log = "",
       .err = "x",
       .out = Out(texts::kNotEndedNormally, kLog),
       .errKept = true,
       .summary = Summary(3)},
      {.title = "no files to index without a final line end",
       .log = std::string(texts::kNoFilesToIndex),
       .out = Out(texts::kNoData),
       .summary = Summary(0)},
      {.title = "CRs inside the last line are dropped",
       .log = "a\r\n" + std::string(texts::kNoFilesToIndex.substr(0, 4)) + "\r" +
              std::string(texts::kNoFilesToIndex.substr(4)),
       .out = Out(texts::kNoData),
       .summary = Summary(0)},
      {.title = "a bare CR after the last line feed is an empty last line",
       .log = kBrokenOff + "\r",
       .summary = Summary(0)},
  };
  for (const Case& c : cases) Check(c);
}

// The figure is what remains of the last line with the marker once 21 bytes are cut off; blanks
// around it do no harm. In the row with 15 the 1 is the 21st byte, so 5 remains and nothing is
// added. A figure that cannot be read ends the run with code 1 after the verdict and the deletion
// of an empty error file, but before the summary log is touched.
TEST(Verdictor, RateAboveTenAddsTen) {
  // Two rows lie outside the range of a double: 330 zeros after the point give 1e-331, under the
  // smallest positive double, and 1 with 400 zeros and e-10 is 1e390, over the largest. Both still
  // have to be compared with 10 and not refused as no number.
  const Case cases[] = {
      {.title = "exactly 10 adds nothing", .log = Lines({Rate("10"), ""}), .summary = Summary(0)},
      {.title = "10.01 adds 10", .log = Lines({Rate("10.01"), ""}), .summary = Summary(10)},
      {.title = "12.5 turns 2 into 12",
       .log = Lines({Rate("12.5"), ""}),
       .err = "x",
       .out = Out(texts::kErrorMessagesPresent, kErr),
       .errKept = true,
       .summary = Summary(12)},
      {.title = "and 3 into 13",
       .log = Lines({Rate("   12.5  "), "broken"}),
       .out = Out(texts::kNotEndedNormally, kLog),
       .errKept = true,
       .summary = Summary(13)},
      {.title = "only the last rate line counts",
       .log = Lines({Rate("50"), Rate("5"), ""}),
       .summary = Summary(0)},
      {.title = "wherever it stands",
       .log = Lines({Rate("5"), Rate("50"), "1/2 - x", ""}),
       .summary = Summary(10)},
      {.title = "the separator of the locale",
       .log = Lines({Rate("10,5"), ""}),
       .separator = ',',
       .summary = Summary(10)},
      {.title = "the first 21 bytes go, wherever the marker stands: 15 reads as 5",
       .log = Lines({"12345678" + std::string(texts::kRateMarker) + "15", ""}),
       .summary = Summary(0)},
      {.title = "a rate line of 21 bytes: no number, no summary line, the verdict stands",
       .log = Lines({Rate(""), ""}),
       .exitCode = 1,
       .report = "verdictor: '' is not a valid number of files per second: " + kLog + "\r\n"},
      {.title = "a figure that is not a number",
       .log = Lines({Rate("12.5/s"), ""}),
       .err = "x",
       .summaryBefore = "old\r\n",
       .out = Out(texts::kErrorMessagesPresent, kErr),
       .errKept = true,
       .summary = "old\r\n",
       .exitCode = 1,
       .report = "verdictor: '12.5/s' is not a valid number of files per second: " + kLog + "\r\n"},
      {.title = "the indexer's point where the locale has a comma",
       .log = Lines({Rate("12.5"), ""}),
       .separator = ',',
       .summary = Summary(10)},
      {.title = "a figure too small for a double is still below 10",
       .log = Lines({Rate("0." + std::string(330, '0') + "1"), ""}),
       .summary = Summary(0)},
      {.title = "a figure too large for a double with a negative exponent is above 10",
       .log = Lines({Rate("1" + std::string(400, '0') + "e-10"), ""}),
       .summary = Summary(10)},
  };
  for (const Case& c : cases) Check(c);
}

// What a failed row leaves shows the order of the steps. A missing or read-only error file is
// noticed when it is measured, before the no-files line is printed, so standard output stays
// empty. A read-only summary log is noticed last, when the verdict is already out. Fewer arguments
// leave out the steps that need the absent names, which is why an unreadable rate does no harm
// with two.
TEST(Verdictor, FilesAndArguments) {
  const Case cases[] = {
      {.title = "missing log file: nothing done",
       .log = std::nullopt,
       .errKept = true,
       .exitCode = 1,
       .report = "verdictor: File not found: " + kLog + "\r\n"},
      {.title = "missing error file where it is measured",
       .log = kNormalEnd,
       .err = std::nullopt,
       .exitCode = 1,
       .report = "verdictor: File not found: " + kErr + "\r\n"},
      {.title = "missing error file of a no-files run: stops before the verdict line",
       .log = kNoFiles,
       .err = std::nullopt,
       .exitCode = 1,
       .report = "verdictor: File not found: " + kErr + "\r\n"},
      {.title = "read-only error file fails its size test",
       .log = kNormalEnd,
       .errReadOnly = true,
       .errKept = true,
       .exitCode = 1,
       .report = "verdictor: Access denied: " + kErr + "\r\n"},
      {.title = "read-only error file of a no-files run fails its size test",
       .log = kNoFiles,
       .errReadOnly = true,
       .errKept = true,
       .exitCode = 1,
       .report = "verdictor: Access denied: " + kErr + "\r\n"},
      {.title = "the line goes at the very end of the summary log",
       .log = kNormalEnd,
       .summaryBefore = "a,0,x\r\n",
       .summary = "a,0,x\r\n" + Summary(0)},
      {.title = "no line end is added before it",
       .log = kNormalEnd,
       .summaryBefore = "a,0,x",
       .summary = "a,0,x" + Summary(0)},
      {.title = "a read-only summary log keeps every line",
       .log = kBrokenOff,
       .summaryBefore = "a,0,x\r\n",
       .summaryReadOnly = true,
       .out = Out(texts::kNotEndedNormally, kLog),
       .errKept = true,
       .summary = "a,0,x\r\n",
       .exitCode = 1,
       .report = "verdictor: Access denied: all.log\r\n"},
      {.title = "a comma in the log file name goes in unchanged",
       .log = kBrokenOff,
       .args = {"D:\\idx\\a,b.log", kErr, kSummary},
       .out = Out(texts::kNotEndedNormally, "D:\\idx\\a,b.log"),
       .errKept = true,
       .summary = Summary(3, "D:\\idx\\a,b.log")},
      {.title = "arguments after the third are ignored",
       .log = kNormalEnd,
       .args = {kLog, kErr, kSummary, "D:\\nowhere\\x", "more"},
       .summary = Summary(0)},
      {.title = "two arguments: no rate test, no summary line",
       .log = Lines({Rate("not a number"), ""}),
       .args = {kLog, kErr}},
      {.title = "two arguments: the verdict and the error file as with three",
       .log = kNormalEnd,
       .err = "x",
       .args = {kLog, kErr},
       .out = Out(texts::kErrorMessagesPresent, kErr),
       .errKept = true},
      {.title = "one argument: the log is judged",
       .log = kBrokenOff,
       .args = {kLog},
       .out = Out(texts::kNotEndedNormally, kLog),
       .errKept = true},
      // Without an error file name the log is judged alone: nothing measured or deleted.
      {.title = "one argument, normal end: quiet",
       .log = kNormalEnd,
       .args = {kLog},
       .errKept = true},
      {.title = "one argument, no files: the verdict line, no deletion",
       .log = kNoFiles,
       .args = {kLog},
       .out = Out(texts::kNoData),
       .errKept = true},
      {.title = "an empty error file name is no name",
       .log = kNoFiles,
       .args = {kLog, "", kSummary},
       .out = Out(texts::kNoData),
       .errKept = true,
       .summary = Summary(0)},
  };
  for (const Case& c : cases) Check(c);
}

// An empty argument list asks for the usage and is no error, hence exit code 0.
TEST(Verdictor, WithoutArgumentsPrintsTheUsageAndTouchesNoFile) {
  CheckerRun run;
  EXPECT_EQ(run.Start({}), 0);
  EXPECT_EQ(run.system.out, Out(texts::kUsageLine1) + Out(texts::kUsageLine2));
  // If 8F 88 were absent, both searches would give npos, and npos differs from npos - 2, so the
  // test cannot pass by accident.
  EXPECT_EQ(run.system.out.find("\x81\x40\x8F\x88\x97\x9D"), run.system.out.find("\x8F\x88") - 2)
      << "a full-width space before the third name";
  // The second usage line is indented by 9 blanks, and its text begins with the tenth byte.
  EXPECT_EQ(run.system.out.substr(run.system.out.find("\r\n") + 2, 10), "         \x83");
  for (Op op : {Op::kOpenRead, Op::kSize, Op::kRemove, Op::kAppend, Op::kCreate})
    EXPECT_EQ(run.fs.Uses(op), 0);
}

// Each checked file operation of a full run fails once: the run stops there with the report
// and exit code 1, and what came before stays done.
TEST(Verdictor, EachFileOperationFailingStopsTheRun) {
  // n counts the uses of op over the whole run: the first kClose belongs to the log, the second to
  // the summary log.
  struct Failure {
    Op op;
    int n;
    const char* path;
    bool errKept;
    std::optional<std::string> summary;
  };
  // A normal end gives 0 and the rate of 12.5 adds 10. With the empty error file the run then
  // passes through the deletion too.
  const std::string line = Summary(10);
  // The rows follow the order of the run, so the error file is there up to the failed kRemove and
  // gone in the rows after it. A failed kAppend makes no summary log, a failed kWrite leaves it
  // empty, and a failed kClose leaves the whole line in it although the run reports an error.
  const Failure failures[] = {
      {Op::kOpenRead, 1, kLog.c_str(), true, std::nullopt},
      {Op::kRead, 1, kLog.c_str(), true, std::nullopt},
      {Op::kRead, 2, kLog.c_str(), true, std::nullopt},  // the end test
      {Op::kClose, 1, kLog.c_str(), true, std::nullopt},
      {Op::kSize, 1, kErr.c_str(), true, std::nullopt},
      {Op::kRemove, 1, kErr.c_str(), true, std::nullopt},
      {Op::kAppend, 1, kSummary.c_str(), false, std::nullopt},
      {Op::kWrite, 1, kSummary.c_str(), false, ""},
      {Op::kClose, 2, kSummary.c_str(), false, line},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(f.op) << " use " << f.n);
    CheckerRun run;
    run.fs.AddFile(kLog, Lines({Rate("12.5"), ""}));
    run.fs.AddFile(kErr, "");
    run.fs.FailNth(f.op, f.n, "Disk full");
    EXPECT_EQ(run.Start({kLog, kErr, kSummary}), 1);
    EXPECT_EQ(run.system.err, std::string("verdictor: Disk full: ") + f.path + "\r\n");
    // A normal end with an empty error file calls for no verdict line, so nothing is printed at
    // whatever step the run stops.
    EXPECT_EQ(run.system.out, "");
    EXPECT_EQ(run.fs.Exists(kErr), f.errKept);
    EXPECT_EQ(run.fs.Exists(kSummary), f.summary.has_value());
    if (f.summary) {
      EXPECT_EQ(run.fs.Content(kSummary), *f.summary);
    }
  }
}

// Checks in parallel lanes append to one summary log: one that finds the log held by another
// waits its turn, up to 10 seconds; any other failure ends the run at once.
TEST(Verdictor, ASummaryLogHeldByAnotherIsWaitedFor) {
  using Kind = platform::Error::Kind;
  // paused is the whole waiting time in milliseconds, at 25 between two attempts. Three failures
  // cost three pauses, 75. With 400 failures the last attempt is followed by no pause, so 399 * 25
  // = 9975.
  struct Held {
    const char* title;
    int failures;
    Kind kind;
    int exitCode;
    long long paused;
  };
  const Held cases[] = {
      {"held three times, then free", 3, Kind::kInUse, 0, 75},
      {"held for 10 seconds", 400, Kind::kInUse, 1, 9975},
      {"access denied", 1, Kind::kOther, 1, 0},
  };
  for (const Held& c : cases) {
    SCOPED_TRACE(c.title);
    CheckerRun run;
    run.fs.AddFile(kLog, kNormalEnd);
    run.fs.AddFile(kErr, "");
    // Fails the first attempts one by one; attempt failures + 1 would be the first to get through.
    for (int n = 1; n <= c.failures; ++n)
      run.fs.FailNth(Op::kAppend, n, "Sharing violation", c.kind);
    EXPECT_EQ(run.Start({kLog, kErr, kSummary}), c.exitCode);
    EXPECT_EQ(run.system.paused.count(), c.paused);
    EXPECT_EQ(run.fs.Exists(kSummary), c.exitCode == 0);
    if (c.exitCode == 0) {
      EXPECT_EQ(run.fs.Content(kSummary), Summary(0));
    } else {
      EXPECT_EQ(run.system.err, "verdictor: Sharing violation: all.log\r\n");
    }
  }
}

// The verdict line comes before the summary line, so when it cannot be printed, no summary log is
// made. The error file holds a byte because a normal end with an empty one prints nothing, and the
// failure would not occur.
TEST(Verdictor, AFailedVerdictLineStopsTheRun) {
  struct Failure {
    std::string log;
    bool errKept;
  };
  const Failure failures[] = {
      {kNormalEnd, true},  // with a 1-byte error file
      {kNoFiles, true},    // measured first: it holds a byte
      {kBrokenOff, true},
  };
  for (const Failure& f : failures) {
    CheckerRun run;
    run.fs.AddFile(kLog, f.log);
    run.fs.AddFile(kErr, "x");
    run.system.failOutAfter = 1;
    EXPECT_EQ(run.Start({kLog, kErr, kSummary}), 1);
    EXPECT_EQ(run.system.err, "verdictor: The pipe has been ended: standard output\r\n");
    EXPECT_EQ(run.fs.Exists(kErr), f.errKept);
    EXPECT_FALSE(run.fs.Exists(kSummary));
  }
  CheckerRun usage;
  // The first usage line gets out and the second fails, which turns the exit code from 0 to 1.
  usage.system.failOutAfter = 2;
  EXPECT_EQ(usage.Start({}), 1);
  EXPECT_EQ(usage.system.out, Out(texts::kUsageLine1));
}

}  // namespace
