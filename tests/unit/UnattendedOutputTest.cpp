/*
 * Checks how queued lines and error reports are split between standard output, standard error and
 * a log file. Lines are held back and written in blocks. A report first pushes out what is queued,
 * then goes to standard error and is appended to the log. An output that fails is named in the
 * report and does not end it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "ui/UnattendedOutput.h"

namespace {

using testing_support::FakeSystem;
using testing_support::MemoryFileSystem;

// output is built from fs and system, so both are declared before it. The arguments are set after
// it is built, so it has to read them when it reports.
struct OutputFixture {
  MemoryFileSystem fs;
  FakeSystem system;
  ui::UnattendedOutput output{fs, system, "title", "prog-error.log"};
  OutputFixture() {
    fs.AddFolder(system.programDirectory);
    system.arguments = {"D:\\my src", "D:\\idx", "", "5"};
  }
  std::string Log() { return fs.Content("C:\\tools\\prog-error.log"); }
};

TEST(UnattendedOutput, LinesReachStandardOutputInBlocksAndAllByTheFlush) {
  OutputFixture f;
  const std::string line(99, 'x');  // with its line end, 101 bytes
  for (int i = 0; i < 1000; ++i) f.output.Line(line);
  EXPECT_GE(f.system.OutWrites(), 1) << "a long list does not wait for its end";
  EXPECT_LE(f.system.OutWrites(), 10) << "nor is it written line by line";
  // What has not filled a block may wait until here; now all 101000 bytes must be out.
  f.output.Flush();
  EXPECT_EQ(f.system.out.size(), 1000u * 101u);
  EXPECT_EQ(f.system.out.substr(0, 101), line + "\r\n");
  const int writes = f.system.OutWrites();
  f.output.Flush();
  EXPECT_EQ(f.system.OutWrites(), writes) << "nothing queued, nothing written";
}

TEST(UnattendedOutput, AReportFollowsTheQueuedLinesOnStandardErrorAndInTheLog) {
  OutputFixture f;
  f.fs.AddFile("C:\\tools\\prog-error.log", "earlier\r\n");
  f.output.Line("1:D:\\src\\A\\");
  // No Flush comes before this: the report itself has to write the queued line.
  f.output.Report("no path: D:\\src\\");
  EXPECT_EQ(f.system.out, "1:D:\\src\\A\\\r\n");
  EXPECT_EQ(f.system.err, "title: no path: D:\\src\\\r\n");
  // Appended, stamped, with the command line as it would be typed again.
  EXPECT_EQ(f.Log(),
            "earlier\r\n2026/12/15 04:23:43 title \"D:\\my src\" D:\\idx \"\" 5\r\n"
            "no path: D:\\src\\\r\n");
}

TEST(UnattendedOutput, AReportSaysWhatElseFailedAndNeverThrows) {
  {
    // Standard output gone: the report says so too, and the lines are not offered again.
    OutputFixture f;
    f.system.failOutAfter = 1;
    f.output.Line("1:D:\\src\\A\\");
    f.output.Report("disk full: D:\\idx\\ci.bat");
    EXPECT_EQ(f.system.err,
              "title: disk full: D:\\idx\\ci.bat\r\nThe pipe has been ended: standard output\r\n");
    EXPECT_NE(f.Log().find("disk full: D:\\idx\\ci.bat\r\nThe pipe has been ended"),
              std::string::npos);
    f.output.Flush();
    EXPECT_EQ(f.system.out, "");
  }
  // Adding to the log means opening, writing and closing it. The first use of each fails in a
  // fixture of its own, and the report still reaches standard error first.
  for (const MemoryFileSystem::Op op : {MemoryFileSystem::Op::kAppend, MemoryFileSystem::Op::kWrite,
                                        MemoryFileSystem::Op::kClose}) {
    // The log cannot be written: standard error says that as well.
    OutputFixture f;
    f.fs.FailNth(op, 1, "access denied");
    EXPECT_NO_THROW(f.output.Report("no path: D:\\src\\"));
    EXPECT_EQ(f.system.err,
              "title: no path: D:\\src\\\r\ntitle: access denied: C:\\tools\\prog-error.log\r\n");
  }
}

}  // namespace
