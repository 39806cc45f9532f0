#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

  // Where the job's console output goes: beside its result, the group or result folder's name
  // with ".out"; for other lines, the script's name with the line's number.
  std::string outputFile;
  std::uint64_t bytes = 0;  // kGroup: the bytes of its folder, as the run's walk counted them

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
struct ScriptError {
  enum class Is { kBothKinds, kNoKind };
  Is is;
};

// Reads the bytes of the script `scriptName` lying in `indexFolder` (absolute, with its trailing
// backslash) and tells its kind: a ci.bat has groups or checker lines; a cm.bat has merge steps,
// a copy into the index folder or an index run into it. Lines a user removed leave the others as
// they are. A script with no line that does anything (an empty plan's ci.bat) has no job.
// Throws ScriptError for a script that has the lines of both kinds, or lines of neither.
JobList ReadJobs(std::string_view bytes, const std::string& indexFolder,
                 const std::string& scriptName);

// A ci.bat as jobs: each group is a job; the lines of no group run alone in their place,
// consecutive ones together, except those before the first group, which every job runs first.
JobList IndexJobs(const common::IndexScript& script, const std::string& indexFolder);

// A cm.bat as jobs: the steps of each round form a stage, rounds in the order of their numbers;
// every other line runs after the last round, in its order, in one interpreter (the folder
// change there holds for the final mknmz); those before the first step run first in every step.
JobList MergeJobs(const common::MergeScript& script);

}  // namespace runner
