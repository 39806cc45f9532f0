/*
 * Checks checker::ReadLogLines, which finds a log's last line and its last line holding the rate
 * marker while reading in blocks. A table of edge cases is read at several block sizes, long lines
 * test text that spans blocks, and random logs are compared with ReadPlainly, a byte-by-byte model
 * of the same rules. The result must not depend on where a block ends.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checker/LogReader.h"
#include "common/Texts.h"
#include "platform/Error.h"

namespace {

using checker::LogLines;
using checker::ReadLogLines;

const std::string kMarker(common::texts::kRateMarker);

// Small blocks put block ends inside line ends, CR LF pairs and markers.
const std::size_t kBlockSizes[] = {1, 2, 3, 5, 13, checker::kLogBlockSize};

// The rules in their plainest form, to hold the block reader against.
LogLines ReadPlainly(const std::string& bytes) {
  // With no line at all, lastLine keeps the value LogLines starts with, which the first case of
  // the table expects to be a single space, distinct from an empty last line.
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (bytes[i] != '\r') {
      line += bytes[i];
    }
  }
  // The test is on the last byte, not on whether the collected line is empty: "abc\n\r" ends in a
  // line that holds nothing once its CR is dropped, and that line still counts.
  if (!bytes.empty() && bytes.back() != '\n') lines.push_back(line);
  LogLines result;
  if (!lines.empty()) result.lastLine = lines.back();
  // No early exit: a later match overwrites an earlier one, so the last rate line wins.
  for (const std::string& l : lines)
    if (l.find(kMarker) != std::string::npos) result.rateLine = l;
  return result;
}

TEST(LogReader, LastLineAndRateLine) {
  const std::string m = kMarker;
  struct Case {
    const char* title;
    std::string log;
    std::string lastLine;
    std::string rateLine;
  };
  const Case cases[] = {
      {"no line at all", "", " ", ""},
      {"one line without a line end", "abc", "abc", ""},
      {"a line feed at the end starts no further line", "abc\n", "abc", ""},
      {"CR LF at the end", "a\r\nabc\r\n", "abc", ""},
      {"CR LF CR LF at the end: an empty last line", "abc\r\n\r\n", "", ""},
      {"a single line feed is one empty line", "\n", "", ""},
      {"a lone CR is a line with nothing in it", "\r", "", ""},
      {"a CR after the last line feed starts an empty line", "abc\n\r", "", ""},
      {"CRs inside a line are dropped", "a\rb\r\r\n", "ab", ""},
      {"the rate line anywhere", "x\r\n" + m + "    12.5\r\nend\r\n\r\n", "", m + "    12.5"},
      {"only the last rate line counts", m + "1\n" + m + "2\nz\n" + m + "3\nend\n", "end", m + "3"},
      {"the last line can be the rate line", "a\n" + m + " 5", m + " 5", m + " 5"},
      {"a marker cut by a CR is whole once the CR is dropped", m.substr(0, 3) + "\r" + m.substr(3),
       m, m},
      {"a marker cut by a line end is none", m.substr(0, 9) + "\r\n" + m.substr(9) + "\n",
       m.substr(9), ""},
      {"part of the marker is none", m.substr(0, 11) + "\n" + m.substr(1) + "\n", m.substr(1), ""},
      {"its rare byte alone is none", "\x95\x62:\n\x95\n", "\x95", ""},
      {"a marker at the start of a line", "a\n" + m + "\n", m, m},
      {"the marker twice in a line", "a\n" + m + m + "\nb\n", "b", m + m},
  };
  for (const Case& c : cases) {
    // Every log is read at every block size, so a failure at one size only points to the joining
    // of blocks.
    for (std::size_t block : kBlockSizes) {
      const LogLines lines = ReadLogLines(c.log, kMarker, block);
      EXPECT_EQ(lines.lastLine, c.lastLine) << c.title << ", block " << block;
      EXPECT_EQ(lines.rateLine, c.rateLine) << c.title << ", block " << block;
    }
  }
}

TEST(LogReader, LinesLongerThanABlock) {
  // More than three blocks long, so the line cannot fit in two neighbouring blocks. The added "y"
  // tells the last line from the rate line.
  const std::string longLine(3 * checker::kLogBlockSize + 7, 'x');
  const std::string log = "a\r\n" + kMarker + longLine + "\r\n" + longLine + "y";
  const LogLines lines = ReadLogLines(log, kMarker);
  EXPECT_EQ(lines.lastLine, longLine + "y");
  EXPECT_EQ(lines.rateLine, kMarker + longLine);
}

// Random logs made of line ends, pieces of the marker and other bytes, read in random blocks,
// must read as the plain rules say.
TEST(LogReader, AgreesWithThePlainRulesOnRandomLogs) {
  // The marker is cut at 5 and at 10 so that neighbouring pieces can join into a whole one, also
  // with a dropped CR between them, or stay apart through a line feed.
  const std::vector<std::string> pieces = {"\n",
                                           "\r",
                                           "\r\n",
                                           "a",
                                           " 12.5",
                                           "\x95",
                                           "\x83",
                                           kMarker,
                                           kMarker.substr(0, 5),
                                           kMarker.substr(5),
                                           kMarker.substr(0, 10),
                                           kMarker.substr(10)};
  // The fixed seed and the plain remainders give the same logs on each run, so a failure can be
  // repeated.
  std::mt19937 random(20261215);
  for (int round = 0; round < 3000; ++round) {
    std::string log;
    // 0 to 23 pieces, so empty logs occur too.
    const int count = static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) log += pieces[random() % pieces.size()];
    const std::size_t block = 1 + random() % 17;
    const LogLines expected = ReadPlainly(log);
    const LogLines lines = ReadLogLines(log, kMarker, block);
    // Stops at the first difference and prints the log with its control bytes escaped, together
    // with the block size.
    ASSERT_EQ(lines.lastLine, expected.lastLine) << testing::PrintToString(log) << " in " << block;
    ASSERT_EQ(lines.rateLine, expected.rateLine) << testing::PrintToString(log) << " in " << block;
  }
}

}  // namespace
