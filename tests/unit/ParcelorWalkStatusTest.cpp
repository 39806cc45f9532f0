/*
 * Checks the status line of a folder walk in two parts: the text made from counts, time and
 * folder, and the moments at which the line changes. The second part runs on a clock variable that
 * the test moves by hand, so nothing really waits. Expected lines are joined from the shared text
 * constants.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/Texts.h"
#include "planner/ParcelorWalkStatus.h"
#include "ui/headless/Headless.h"

namespace {

using namespace std::chrono_literals;
namespace t = common::texts;

std::string S(std::string_view text) {
  return std::string(text);
}

std::string Counts(const char* folders, const char* files, const char* time) {
  return S(t::kFolderCount) + " " + folders + "  " + S(t::kFileCount) + " " + files + "  " +
         S(t::kElapsed) + " " + time + "  ";
}

TEST(WalkStatus, TheTextGroupsTheCountsAndEndsWithTheFoldersOwnName) {
  struct Case {
    std::int64_t folders, files;
    std::chrono::seconds elapsed;
    std::string folder;
    std::string text;
  };
  // 3723 s is 1 h, 2 min and 3 s, so 1:02:03, and 100 hours stay 100 instead of turning into days.
  // The closing backslash is dropped, except after a bare drive.
  const Case cases[] = {
      {1, 0, 0s, "D:\\src\\", Counts("1", "0", "0:00:00") + S(t::kReading) + " D:\\src"},
      {75132, 1000000, 3723s, "D:\\",
       Counts("75,132", "1,000,000", "1:02:03") + S(t::kReading) + " D:\\"},
      // 表 ends in a backslash byte that is no backslash: it stays whole.
      {123, 4567, 59s, "D:\\\x95\x5C\\",
       Counts("123", "4,567", "0:00:59") + S(t::kReading) + " D:\\\x95\x5C"},
      {3, 6, 100h, "", Counts("3", "6", "100:00:00") + S(t::kReadingDone)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(planner::WalkStatusText(c.folders, c.files, c.elapsed, c.folder), c.text) << c.folder;
}

TEST(WalkStatus, TheLineChangesAtMostOncePerIntervalAndOnceAtTheEnd) {
  ui::ControlDesc desc;
  desc.kind = ui::ControlKind::kStatus;
  ui::headless::HeadlessControl line(desc);
  std::chrono::steady_clock::time_point now{};
  planner::WalkStatus status(line, 250ms, [&] { return now; });
  line.SetText("the last walk");
  status.Start();
  EXPECT_EQ(line.Text(), "");
  status.Walking({1, 0, "D:\\src\\"});
  EXPECT_EQ(line.Text(), Counts("1", "0", "0:00:00") + S(t::kReading) + " D:\\src");
  now += 249ms;
  status.Walking({2, 10, "D:\\src\\A\\"});
  EXPECT_EQ(line.Text(), Counts("1", "0", "0:00:00") + S(t::kReading) + " D:\\src") << "not due";
  now += 2s;
  status.Walking({3, 20, "D:\\src\\B\\"});
  EXPECT_EQ(line.Text(), Counts("3", "20", "0:00:02") + S(t::kReading) + " D:\\src\\B");
  now += 1ms;
  // Only 1 ms after the last change, so nothing is drawn, yet its folder count of 4 is kept for
  // Finish, which brings just the files. The clock then stands at 3.25 s, shown as 0:00:03.
  status.Walking({4, 30, "D:\\src\\C\\"});
  now += 1s;
  status.Finish(35);
  EXPECT_EQ(line.Text(), Counts("4", "35", "0:00:03") + S(t::kReadingDone));
}

}  // namespace
