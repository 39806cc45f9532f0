#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ui/ListFeed.h"
#include "ui/headless/Headless.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using TimePoint = std::chrono::steady_clock::time_point;

// A list that keeps each update it was handed, so a test sees the bursts, not only the lines.
// Each update takes `updateTime` on the test's clock.
class BurstList : public ui::ListBox {
 public:
  explicit BurstList(TimePoint& now) : now_(now) {}
  void Add(const std::string& line) override { AddLines({line}); }
  void AddLines(const Lines& lines) override {
    bursts.push_back(lines);
    times.push_back(now_);
    now_ += updateTime;
  }
  void Clear() override {
    bursts.clear();
    ++clears;
  }
  std::size_t Count() const override { return Shown().size(); }
  std::string Line(std::size_t index) const override { return Shown().at(index); }

  Lines Shown() const {
    Lines all;
    for (const Lines& burst : bursts) all.insert(all.end(), burst.begin(), burst.end());
    return all;
  }

  std::vector<Lines> bursts;
  std::vector<TimePoint> times;  // when each update began
  std::chrono::milliseconds updateTime{0};
  int clears = 0;

 private:
  TimePoint& now_;
};

// Message pumps with the time on the test's clock when each happened.
class PumpLog : public ui::headless::HeadlessApplication {
 public:
  explicit PumpLog(const TimePoint& now) : now_(now) {}
  void ProcessMessages() override { pumps.push_back(now_); }
  std::vector<TimePoint> pumps;

 private:
  const TimePoint& now_;
};

struct FeedFixture {
  TimePoint now{};
  PumpLog app{now};
  BurstList list{now};
  ui::ListFeed feed{app, list, 50ms, [this] { return now; }};
};

TEST(ListFeed, LinesReachTheListOnlyWhenDueOrFlushedInOrderOnce) {
  FeedFixture f;
  f.feed.Add("a");
  f.feed.Add("b");
  f.feed.KeepResponsive();
  f.now += 49ms;
  f.feed.KeepResponsive();
  EXPECT_TRUE(f.list.bursts.empty());
  EXPECT_TRUE(f.app.pumps.empty());

  f.now += 1ms;
  f.feed.KeepResponsive();
  EXPECT_EQ(f.list.bursts, (std::vector<Lines>{{"a", "b"}}));
  EXPECT_EQ(f.app.pumps.size(), 1u);

  // Not due again yet: the next lines wait, and Flush hands them over without a pump.
  f.feed.Add("c");
  f.feed.Add("d");
  f.now += 10ms;
  f.feed.KeepResponsive();
  EXPECT_EQ(f.list.bursts.size(), 1u);
  f.feed.Flush();
  f.feed.Flush();
  EXPECT_EQ(f.list.bursts, (std::vector<Lines>{{"a", "b"}, {"c", "d"}}));
  EXPECT_EQ(f.app.pumps.size(), 1u);

  // Due with nothing waiting: messages are handled, the list gets no empty update.
  f.now += 100ms;
  f.feed.KeepResponsive();
  EXPECT_EQ(f.list.bursts.size(), 2u);
  EXPECT_EQ(f.app.pumps.size(), 2u);
  EXPECT_EQ(f.list.Shown(), (Lines{"a", "b", "c", "d"}));
}

TEST(ListFeed, AWalkOfferingOftenIsPumpedOncePerIntervalAndOnTime) {
  // Offers every 7 ms for 7 s, a line with every offer.
  FeedFixture f;
  const TimePoint start = f.now;
  Lines expected;
  for (int i = 0; i < 1000; ++i) {
    f.now += 7ms;
    expected.push_back(std::to_string(i));
    f.feed.Add(expected.back());
    f.feed.KeepResponsive();
  }
  f.feed.Flush();

  ASSERT_FALSE(f.app.pumps.empty());
  EXPECT_LT(f.app.pumps.front() - start, 50ms + 7ms);
  for (std::size_t i = 1; i < f.app.pumps.size(); ++i) {
    const auto gap = f.app.pumps[i] - f.app.pumps[i - 1];
    EXPECT_GE(gap, 50ms) << "pump " << i;
    EXPECT_LT(gap, 50ms + 7ms) << "pump " << i;
  }
  // With lines waiting at every pump, each pump brings a burst; the flush brings what is left.
  ASSERT_GE(f.list.times.size(), f.app.pumps.size());
  ASSERT_LE(f.list.times.size(), f.app.pumps.size() + 1);
  for (std::size_t i = 0; i < f.app.pumps.size(); ++i)
    EXPECT_EQ(f.list.times[i], f.app.pumps[i]) << "pump " << i;
  EXPECT_EQ(f.list.Shown(), expected);
}

TEST(ListFeed, ASlowListGetsAtMostATwentiethOfTheTimeAndNewLinesAtLeastOncePerSecond) {
  struct Case {
    std::chrono::milliseconds updateTime;
    std::chrono::milliseconds gap;  // from the end of one update to the start of the next
  };
  for (const Case& c : {Case{2ms, 50ms}, Case{30ms, 570ms}, Case{500ms, 1000ms}}) {
    SCOPED_TRACE(c.updateTime.count());
    FeedFixture f;
    f.list.updateTime = c.updateTime;
    Lines expected;
    for (int i = 0; i < 2000; ++i) {
      f.now += 5ms;
      expected.push_back(std::to_string(i));
      f.feed.Add(expected.back());
      f.feed.KeepResponsive();
    }
    f.feed.Flush();
    ASSERT_GT(f.list.times.size(), 3u);
    // Updates come with the next pump once they are due. The last one is the flush, which
    // comes when it is asked for.
    for (std::size_t i = 1; i + 1 < f.list.times.size(); ++i) {
      const auto gap = f.list.times[i] - (f.list.times[i - 1] + c.updateTime);
      EXPECT_GE(gap, c.gap) << "update " << i;
      EXPECT_LT(gap, c.gap + 50ms + 5ms) << "update " << i;
    }
    // Messages are still handled once per interval between the updates.
    for (std::size_t i = 1; i < f.app.pumps.size(); ++i)
      EXPECT_LT(f.app.pumps[i] - f.app.pumps[i - 1], c.updateTime + 50ms + 5ms) << "pump " << i;
    EXPECT_EQ(f.list.Shown(), expected);
  }
}

TEST(ListFeed, ClearEmptiesTheListAndDropsTheWaitingLines) {
  FeedFixture f;
  f.feed.Add("old");
  f.feed.Flush();
  f.feed.Add("waiting");
  f.feed.Clear();
  EXPECT_EQ(f.list.clears, 1);
  f.now += 50ms;
  f.feed.KeepResponsive();
  f.feed.Add("new");
  f.feed.Flush();
  EXPECT_EQ(f.list.Shown(), (Lines{"new"}));
}

}  // namespace
