#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A ci.bat or cm.bat cut into jobs: the lines that run together in one interpreter, and the
// order in which jobs may run.
namespace runner {

enum class ScriptKind { kIndex, kMerge };

struct Job {
  enum class Kind {
    kGroup,  // ci.bat: a group's mkdir, mknmz and checker lines
    kMerge,  // cm.bat: a round's mkdir and nmzmerge (or xcopy) lines into one result folder
    kLines,  // lines of no group or round, run alone
  };
  Kind kind = Kind::kLines;
  std::size_t firstLine = 0;       // its first line's number in the script, from 1
  std::vector<std::string> lines;  // the script's own bytes, without line ends

  // kGroup and kMerge: the folder the job writes its index into, as the script names it.
  std::string folder;
  // kGroup: the files of the mknmz line's redirections (empty when it has none), and the
  // checker's arguments as the checker receives them (empty without a checker line).
  std::string logRedirect;
  std::string errorRedirect;
  std::string checkedLog;
  std::string checkedErrors;
  std::string summaryLog;
  // kMerge: its round (2 for the folders 2_...), and the folders it merges or copies from.
  int round = 0;
  std::vector<std::string> inputs;
};

struct Script {
  ScriptKind kind = ScriptKind::kIndex;
  std::vector<Job> jobs;
  // Indexes into `jobs`. A stage starts when the one before has ended; the jobs of a stage
  // may run side by side, starting in their order.
  std::vector<std::vector<std::size_t>> stages;
};

// A script that is neither a ci.bat nor a cm.bat as our programs write them.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Cuts the bytes of a script into jobs and tells its kind: a ci.bat has mknmz lines for
// groups or checker lines; a cm.bat has nmzmerge or xcopy lines or its final mknmz -s line.
// Lines a user removed leave the others as they are. Throws ScriptError for a script that has
// the lines of both kinds or of neither.
Script SplitScript(std::string_view bytes);

// Cuts a script already known to be a ci.bat: each group is a job; the lines of no group run
// alone in their place, consecutive ones together. Blank lines and remarks are left out:
// they do nothing.
Script SplitIndexBatch(const std::vector<std::string>& lines);

// Cuts a script already known to be a cm.bat: the jobs of each round form a stage, rounds in
// the order of their numbers; every other line runs after the last round, in its order, in one
// interpreter (the folder change there holds for the final mknmz).
Script SplitMergeBatch(const std::vector<std::string>& lines);

// The lines of a script: split at line feeds, carriage returns dropped.
std::vector<std::string> ScriptLines(std::string_view bytes);

}  // namespace runner
