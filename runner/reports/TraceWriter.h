#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/reports/Observer.h"
#include "runner/reports/Words.h"

namespace runner {

// The run's timeline as a trace file in the Trace Event Format (a JSON object with a list of
// events), which a browser's tracing page and Perfetto draw: each job a bar on its lane, named
// for its group or merge, with its verdict and size. Written at the end of the run, in UTF-8.
class TraceWriter : public Observer {
 public:
  // `path` is the file to write; `scriptName` names the run.
  TraceWriter(platform::FileSystem& fs, std::string path, std::string scriptName, Words words,
              Observer& teller);

  void RunStarted(const JobList& jobs, std::size_t total, std::chrono::milliseconds at) override;
  void JobStarted(std::size_t job, unsigned lane, std::chrono::milliseconds at) override;
  void JobEnded(std::size_t job, const Verdict& verdict, const std::string& output,
                std::chrono::milliseconds at) override;
  void Say(const Message&) override {}
  void RunEnded(const std::vector<Verdict>& verdicts) override;

  // The trace's JSON text so far.
  std::string Text() const;

 private:
  struct Bar {
    std::size_t job = 0;
    unsigned lane = 0;
    std::chrono::milliseconds start{0};
    std::chrono::milliseconds end{0};
    std::string verdict;
    std::uint64_t size = 0;
  };

  platform::FileSystem& fs_;
  std::string path_;
  std::string scriptName_;
  Words words_;
  Observer& teller_;  // told where the trace went, or why it could not be written
  const JobList* jobs_ = nullptr;
  std::chrono::milliseconds begun_{0};
  std::map<std::size_t, Bar> running_;
  std::vector<Bar> bars_;
  unsigned lanes_ = 0;
};

}  // namespace runner
