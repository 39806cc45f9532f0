#include "runner/jobs/Lanes.h"

#include <chrono>
#include <map>
#include <set>

namespace runner {

namespace {

using namespace std::chrono_literals;

// How long the stopped jobs get to report their end before they are given up.
constexpr auto kStopLimit = 30s;

class Lanes {
 public:
  Lanes(JobRunner& runner, unsigned width, LaneEvents& events)
      : runner_(runner), width_(width), events_(events) {}

  LanesEnd Run(const std::vector<std::vector<std::size_t>>& stages) {
    for (std::size_t stage = 0; stage < stages.size(); ++stage) {
      if (stage > 0 && !events_.MayGoOn()) return LanesEnd::kHalted;
      const std::vector<std::size_t>& jobs = stages[stage];
      std::size_t next = 0;
      while (next < jobs.size() || !laneOf_.empty()) {
        while (laneOf_.size() < width_ && next < jobs.size()) {
          if (runner_.Interrupted()) return StopAll();
          const std::size_t job = jobs[next++];
          const unsigned lane = FreeLane();
          if (events_.Start(job, lane)) laneOf_[job] = lane;
        }
        if (laneOf_.empty()) continue;
        // The limit only bounds one wait; an end or an interrupt ends it sooner.
        if (const std::optional<JobRunner::Ended> end = runner_.Wait(std::chrono::minutes(10)))
          Ended(*end);
        else if (runner_.Interrupted())
          return StopAll();
      }
    }
    return LanesEnd::kAll;
  }

  // A failure that ends the run (standard output gone, say) leaves no job running behind it.
  void StopRunning() {
    if (!laneOf_.empty()) runner_.StopAll();
  }

 private:
  unsigned FreeLane() const {
    std::set<unsigned> busy;
    for (const auto& [job, lane] : laneOf_) busy.insert(lane);
    unsigned lane = 0;
    while (busy.count(lane) > 0) ++lane;
    return lane;
  }

  void Ended(const JobRunner::Ended& end) {
    laneOf_.erase(end.job);
    events_.Ended(end);
  }

  LanesEnd StopAll() {
    runner_.StopAll();
    const auto deadline = runner_.Now() + std::chrono::milliseconds(kStopLimit);
    while (runner_.Running() > 0) {
      const auto left = deadline - runner_.Now();
      if (left <= 0ms) break;
      if (const std::optional<JobRunner::Ended> end = runner_.Wait(left)) Ended(*end);
    }
    for (const JobRunner::Ended& end : runner_.Abandon()) Ended(end);
    return LanesEnd::kInterrupted;
  }

  JobRunner& runner_;
  const unsigned width_;
  LaneEvents& events_;
  std::map<std::size_t, unsigned> laneOf_;  // running jobs
};

}  // namespace

LanesEnd RunLanes(JobRunner& runner, const std::vector<std::vector<std::size_t>>& stages,
                  unsigned width, LaneEvents& events) {
  Lanes lanes(runner, width, events);
  try {
    return lanes.Run(stages);
  } catch (...) {
    lanes.StopRunning();
    throw;
  }
}

}  // namespace runner
