#pragma once

#include <string>
#include <vector>

#include "runner/jobs/Job.h"
#include "runner/reports/Observer.h"

namespace testing_support {

// Keeps what a run of runplan reports, as typed events: the jobs known, each start with its
// lane, each end with its verdict, the messages, and every job's verdict at the end.
struct RunRecorder : runner::Observer {
  struct Ended {
    std::string name;
    runner::Verdict verdict;
  };
  std::vector<std::string> names;  // of every job of the script, in its order
  std::vector<std::pair<std::string, unsigned>> started;  // name and lane
  std::vector<Ended> ended;
  std::vector<runner::Message> said;
  std::vector<runner::Verdict> verdicts;

  void RunStarted(const runner::JobList& list, std::size_t, std::chrono::milliseconds) override {
    names.clear();
    for (const runner::Job& job : list.jobs) names.push_back(runner::JobName(job));
  }
  void JobStarted(std::size_t job, unsigned lane, std::chrono::milliseconds) override {
    started.emplace_back(names.at(job), lane);
  }
  void JobEnded(std::size_t job, const runner::Verdict& verdict, const std::string&,
                std::chrono::milliseconds) override {
    ended.push_back({names.at(job), verdict});
  }
  void Say(const runner::Message& message) override { said.push_back(message); }
  void RunEnded(const std::vector<runner::Verdict>& all) override { verdicts = all; }

  void Clear() { *this = RunRecorder(); }

  // The verdict of the job of that name at the end of the run; not run when there is none.
  runner::Verdict VerdictOf(const std::string& name) const {
    for (std::size_t job = 0; job < names.size() && job < verdicts.size(); ++job)
      if (names[job] == name) return verdicts[job];
    return runner::Verdict();
  }

  // The messages of one kind.
  template <class Kind>
  std::vector<Kind> Said() const {
    std::vector<Kind> found;
    for (const runner::Message& message : said)
      if (const Kind* kind = std::get_if<Kind>(&message)) found.push_back(*kind);
    return found;
  }
};

}  // namespace testing_support
