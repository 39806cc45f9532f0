#include <gtest/gtest.h>

#include <string>

#include "runner/SummaryLog.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

// Lines appear as checkers append them: a line still being written is read once it is whole,
// and a summary log made anew is read from its start.
TEST(SummaryLog, ReadsOnlyWholeLinesAsTheLogGrows) {
  testing_support::MemoryFileSystem fs;
  const std::string path = "D:\\idx\\all.log";
  fs.AddFile(path, "a.log,3, 4.6E+0004\r\n");
  runner::SummaryLogs logs(fs, 45000.0);
  logs.Expect(path, "b.log");
  fs.FileNode(path).content += "b.log,0, 4.6E+";
  EXPECT_EQ(logs.Appended(path, "b.log"), std::nullopt);
  fs.FileNode(path).content += "0004\r\n";
  EXPECT_EQ(logs.Appended(path, "b.log"), 0);
  EXPECT_EQ(logs.Latest(path, "a.log"), 3);

  logs.Expect(path, "c.log");
  fs.AddFile(path, "c.log,2, 4.6E+0004\r\n");  // shorter than what was read
  EXPECT_EQ(logs.Appended(path, "c.log"), 2);
  fs.Remove(path);
  logs.Expect(path, "d.log");
  EXPECT_EQ(logs.Appended(path, "d.log"), std::nullopt);
}

}  // namespace
