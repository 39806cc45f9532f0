#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/LocalTime.h"
#include "runner/jobs/JobRunner.h"
#include "tests/support/MemoryFileSystem.h"

namespace testing_support {

// What the fake job runner does, and what it saw: shared by the runners of one test, so that
// the test sees it after runplan is done. As ninja's FakeCommandRunner acts on edges, the fake
// acts on what each job is, never on its command lines: a group's job makes its folder (where
// its script makes it), indexes it when the folder is there (a whole index of its documents, a
// log and an error file as the indexer leaves them for the run status asked) and has its
// checker append the summary line as the checker writes it; a merge writes a whole index of
// both inputs' documents only from two whole ones (as the real nmzmerge, it fails silently), a
// copy copies a folder's files; the final lines copy the last result into the index folder (or a
// set's part into its part folder) and update it, marking the documents it deletes as Namazu's
// update does; gcnmz drops the marks.
struct FakeJobs {
  struct Started {
    std::size_t job = 0;
    std::string name;  // the group or result folder's name, the index folder's for the final
                       // lines, else the job's first line
    std::vector<std::string> lines;
    std::vector<std::string> prelude;
    std::chrono::milliseconds at{0};
  };

  // The run status each group's indexer run ends with, by group folder name (0, 2, 3, 10, 12,
  // 13); 0 when not given.
  std::map<std::string, int> statusOf;
  std::map<std::string, int> documentsOf;  // a group's documents; 10 when not given
  std::set<std::string> noIndex;           // groups whose run leaves no NMZ.t
  std::set<std::string> noDocuments;       // groups whose run ends normally and registers none
  std::set<std::string> silentCheckers;    // group folder names whose checker writes no line
  // The final update: documents it adds, and documents it deletes (and says so in its log).
  // With `finalSourceGone` it empties the index as mknmz does over a missing source folder.
  int finalAdds = 0;
  int finalDeletes = 0;
  int finalLoses = 0;  // documents lost beyond those its log says it deleted
  // Documents it registers twice, each in the place of another it loses: the count agrees.
  int finalDoubles = 0;
  std::map<std::string, std::string> errorsOf;  // a group's error file, by group folder name
  bool compactLeavesMarks = false;              // gcnmz ends with 0 and leaves the marked entries
  bool finalSourceGone = false;
  // The bytes of NMZ.w that a merge or the final run leaves, by the name of its folder.
  std::map<std::string, std::uint64_t> wordsOf;
  std::map<std::string, int> mergeLoses;        // by result folder name: documents a merge drops
  std::map<std::string, std::string> outputOf;  // what a job writes on its console, by name
  std::function<void(const Started&)> onStart;  // at each start, after it is recorded
  std::map<std::string, std::chrono::milliseconds> durationOf;  // by name; 1 s when not given
  std::map<std::string, std::uint32_t> exitCodeOf;              // by name; 0 when not given
  platform::LocalTime checkTime{2026, 12, 15, 5, 0, 0, 0};      // the checkers' stamps
  int interruptAtStart = 0;  // the n-th start (1: the first) comes with a Ctrl+C
  int failStart = 0;         // the n-th start from now on fails (1: the next)
  std::string failMessage = "The system cannot find the file";

  bool keepLines = true;  // off: a start keeps its name and time only (for a benchmark)
  std::vector<Started> starts;
  std::vector<std::size_t> stops;  // indexes into `starts`
  std::size_t mostAtOnce = 0;
  std::size_t leftRunning = 0;  // jobs still running when runplan let go of its runner
};

class FakeJobRunner : public runner::JobRunner {
 public:
  // Jobs run in `folder`, the script's folder.
  FakeJobRunner(FakeJobs& jobs, MemoryFileSystem& fs, std::string folder)
      : jobs_(jobs), fs_(fs), folder_(std::move(folder)) {}
  ~FakeJobRunner() override { jobs_.leftRunning = running_.size(); }

  void Start(std::size_t number, const runner::Job& job) override;
  std::optional<Ended> Wait(std::chrono::milliseconds limit) override;
  void StopAll() override;
  std::vector<Ended> Abandon() override;
  std::size_t Running() const override { return running_.size(); }
  bool Interrupted() override { return interrupted_; }
  std::chrono::milliseconds Now() override { return now_; }

  // A whole index of `documents` documents in `folder`, as mknmz or nmzmerge leave it.
  // Its documents are named after the folder: "1_0002/doc0", "1_0002/doc1", ...
  static void AddIndex(MemoryFileSystem& fs, const std::string& folder, int documents = 10);
  static void AddIndex(MemoryFileSystem& fs, const std::string& folder,
                       const std::vector<std::string>& names);
  // The documents NMZ.r registers in `folder` and does not mark deleted, in its order.
  static std::vector<std::string> Names(const MemoryFileSystem& fs, const std::string& folder);
  static bool HasIndex(const MemoryFileSystem& fs, const std::string& folder);
  // The documents of the index in `folder`: NMZ.t's four bytes a document, not marked deleted.
  static int Documents(const MemoryFileSystem& fs, const std::string& folder);
  // Entries marked deleted in NMZ.t and NMZ.r, as an update leaves them; and how many there are.
  static void AddMarked(MemoryFileSystem& fs, const std::string& folder, int entries);
  static int Marked(const MemoryFileSystem& fs, const std::string& folder);

 private:
  struct Process {
    std::size_t start;  // into jobs_.starts
    runner::Job job;
    std::chrono::milliseconds end;
    bool stopped = false;
  };
  void Act(const runner::Job& job);
  void Index(const common::IndexGroup& group);
  void FinalRun(const common::MergeScript::Rest& rest);
  void SizeWords(const std::string& folder);
  void CopyFiles(const std::string& from, const std::string& to);

  FakeJobs& jobs_;
  MemoryFileSystem& fs_;
  std::string folder_;
  std::map<std::size_t, Process> running_;  // by job number
  std::chrono::milliseconds now_{0};
  bool interrupted_ = false;
  bool interruptPending_ = false;
};

}  // namespace testing_support
