/*
 * Runs jobs stage by stage, with at most `width` processes at once. The map `running`, from
 * process id to job, is the shared state: RunStages adds a job when it starts and takes it out
 * when it ends, and StopAll empties it after an interrupt. RunLanes owns the map, so it can still
 * stop what runs when an exception leaves RunStages.
 */
#include "runner/Lanes.h"

#include <chrono>
#include <map>

namespace runner {

namespace {

using Id = platform::Processes::Id;
using namespace std::chrono_literals;

// How long the stopped jobs get to report their end before they are given up.
constexpr auto kStopLimit = 30s;

std::vector<Id> Ids(const std::map<Id, std::size_t>& running) {
  std::vector<Id> ids;
  for (const auto& [id, job] : running) ids.push_back(id);
  return ids;
}

void StopAll(platform::Processes& processes, std::map<Id, std::size_t>& running,
             LaneEvents& events) {
  for (const auto& [id, job] : running) processes.Stop(id);
  // One deadline covers all jobs together: if the first end takes 20 s, the rest have 10 s left.
  const auto end = processes.SteadyTime() + std::chrono::milliseconds(kStopLimit);
  while (!running.empty()) {
    const auto left = end - processes.SteadyTime();
    if (left <= 0ms) break;
    const std::optional<platform::Processes::Exit> exit = processes.WaitAny(Ids(running), left);
    if (!exit) continue;
    const std::size_t job = running.at(exit->id);
    running.erase(exit->id);
    events.Ended(job, exit->code, true);
  }
  // Jobs that reported no end in time get kStoppedCode, so they still have their Ended call.
  for (const auto& [id, job] : running) events.Ended(job, platform::Processes::kStoppedCode, true);
  running.clear();
}

}  // namespace

namespace {

LanesEnd RunStages(platform::Processes& processes,
                   const std::vector<std::vector<std::size_t>>& stages, unsigned width,
                   LaneEvents& events, std::map<Id, std::size_t>& running) {
  for (std::size_t stage = 0; stage < stages.size(); ++stage) {
    // The loop below ends only with `running` empty, so no job of the stage before is left here.
    if (stage > 0 && !events.MayGoOn()) return LanesEnd::kHalted;
    const std::vector<std::size_t>& jobs = stages[stage];
    std::size_t next = 0;
    // With width 2 and three jobs, the first two start and the third waits for an end. The width
    // must be at least 1, or nothing would start and the loop would not end.
    while (next < jobs.size() || !running.empty()) {
      while (running.size() < width && next < jobs.size()) {
        if (processes.Interrupted()) {
          StopAll(processes, running, events);
          return LanesEnd::kInterrupted;
        }
        const std::size_t job = jobs[next++];
        if (const std::optional<Id> id = events.Start(job)) running[*id] = job;
      }
      // No start gave a process, so there is nothing to wait for.
      if (running.empty()) continue;
      // The limit only bounds one wait; an end or an interrupt ends it sooner.
      const std::optional<platform::Processes::Exit> exit =
          processes.WaitAny(Ids(running), std::chrono::minutes(10));
      // Neither an exit nor an interrupt means the limit ran out, and the loop waits again.
      if (exit) {
        const std::size_t job = running.at(exit->id);
        running.erase(exit->id);
        events.Ended(job, exit->code, false);
      } else if (processes.Interrupted()) {
        StopAll(processes, running, events);
        return LanesEnd::kInterrupted;
      }
    }
  }
  return LanesEnd::kAll;
}

}  // namespace

LanesEnd RunLanes(platform::Processes& processes,
                  const std::vector<std::vector<std::size_t>>& stages, unsigned width,
                  LaneEvents& events) {
  std::map<Id, std::size_t> running;
  try {
    return RunStages(processes, stages, width, events, running);
  } catch (...) {
    // A failure that ends the run (standard output gone, say) leaves no job running behind it.
    for (const auto& [id, job] : running) processes.Stop(id);
    throw;
  }
}

}  // namespace runner
