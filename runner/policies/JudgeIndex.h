#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "runner/jobs/Verdict.h"
#include "runner/policies/ScriptRun.h"

// How both policies judge what an indexer run left: its log by the checker's rules, and its
// folder by the files of a whole index.
namespace runner {

// An indexer run judged by the checker's rules from its log and error file: failed, with the
// status the rules give, or with why the log could not be read. The caller then looks at what
// the run left.
Verdict JudgeIndexerRun(const ScriptRun& run, const std::string& logFile,
                        const std::string& errorFile);

// Whether `folder` lacks a whole index; the verdict then names the files it lacks, and why.
bool LacksWholeIndex(platform::FileSystem& fs, const std::string& folder, Verdict& verdict);

}  // namespace runner
