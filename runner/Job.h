#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/IndexScript.h"
#include "common/MergeScript.h"

// What runplan runs: a script read into jobs, each knowing what it is.
namespace runner {

enum class ScriptKind { kIndex, kMerge };

struct Job {
  enum class Kind {
    kGroup,  // ci.bat: a group's mkdir, mknmz and checker lines
    kStep,   // cm.bat: a round's mkdir and nmzmerge (or xcopy) lines into one result folder
    kFinal,  // cm.bat: every other line, after the last round: the final copy and index run
    kLines,  // ci.bat: lines of no group, run alone in their place
  };
  Kind kind = Kind::kLines;
  std::size_t firstLine = 0;       // its first line's number in the script, from 1
  std::vector<std::string> lines;  // the script's own bytes, without line ends
  // Lines of no job before the first one (set PATH=..., chcp, cd): they make the environment
  // that every job of the script runs in, so each job runs them first.
  std::vector<std::string> prelude;

  std::optional<common::IndexGroup> group;        // kGroup
  std::optional<common::MergeStep> step;          // kStep
  int round = 0;                                  // kStep: 2 for the result folders 2_...
  std::optional<common::MergeScript::Rest> rest;  // kFinal

  // The folder the job writes its index into: the group or result folder, or for kFinal the
  // index folder; empty for kLines.
  std::string OutputFolder() const;
};

struct JobList {
  ScriptKind kind = ScriptKind::kIndex;
  std::string indexFolder;  // the script's folder, where it and its jobs run
  std::vector<Job> jobs;
  // Indexes into `jobs`. A stage starts when the one before has ended; the jobs of a stage may
  // run side by side, starting in their order.
  std::vector<std::vector<std::size_t>> stages;
};

// A script that is neither a ci.bat nor a cm.bat as our programs write them.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the bytes of a script lying in `indexFolder` (absolute, with its trailing backslash)
// and tells its kind: a ci.bat has groups or checker lines; a cm.bat has merge steps, a copy
// into the index folder or an index run into it. Lines a user removed leave the others as they
// are. Throws ScriptError for a script that has the lines of both kinds or of neither.
JobList ReadJobs(std::string_view bytes, const std::string& indexFolder);

// A ci.bat as jobs: each group is a job; the lines of no group run alone in their place,
// consecutive ones together, except those before the first group, which every job runs first.
JobList IndexJobs(const common::IndexScript& script, const std::string& indexFolder);

// A cm.bat as jobs: the steps of each round form a stage, rounds in the order of their numbers;
// every other line runs after the last round, in its order, in one interpreter (the folder
// change there holds for the final mknmz); those before the first step run first in every step.
JobList MergeJobs(const common::MergeScript& script);

}  // namespace runner
