#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/IndexScript.h"
#include "common/MergeScript.h"
#include "runner/reports/Words.h"

// What runplan runs: a script read into jobs, each knowing what it is.
namespace runner {

// Where a compaction's gcnmz writes its output and its errors, in the index folder.
inline constexpr std::string_view kCompactLog = "99gcnmz.log";
inline constexpr std::string_view kCompactErrors = "99gcnmz.err";

// The script the jobs come from: a ci.bat or a cm.bat.
enum class BatchKind { kIndex, kMerge };

struct Job {
  enum class Kind {
    kGroup,    // ci.bat: a group's mkdir, mknmz and checker lines
    kStep,     // cm.bat: a round's mkdir and nmzmerge (or xcopy) lines into one result folder
    kFinal,    // cm.bat: every other line, after the last round: the final copy and index run
    kLines,    // ci.bat: lines of no group, run alone in their place
    kCompact,  // a refresh: gcnmz over the finished index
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

  // The folder the job writes its index into: the group or result folder, or a set's part
  // folder; empty for the others, which write into the index folder, and for kLines.
  std::string OutputFolder() const;
};

struct JobList {
  BatchKind kind = BatchKind::kIndex;
  std::string indexFolder;  // the script's folder, where it and its jobs run
  std::vector<Job> jobs;
  // Indexes into `jobs`. A stage starts when the one before has ended; the jobs of a stage may
  // run side by side, starting in their order.
  std::vector<std::vector<std::size_t>> stages;
};

// The name of a job as the user sees it: the group or result folder's name, "line 12", ...
std::string JobName(const Job& job, const Words& words = Words());

}  // namespace runner
