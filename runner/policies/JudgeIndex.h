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

// A failed job whose command interpreter found no program of a line's name: its words are in the
// job's console output, or in `errorFile` where the line sent them. The verdict then says so,
// with cmd's line, instead of a failed index.
void TellProgramNotFound(platform::FileSystem& fs, const std::string& output,
                         const std::string& errorFile, Verdict& verdict);

// Whether the index in `folder` (the index folder, or a set's part), after a final run or an
// update that started from `before` documents, keeps them but for those its log deleted
// (`verdict.documentsDeleted`): countable, not emptied, none lost. The verdict then has the
// counts, or says why not.
bool KeepsDocuments(const ScriptRun& run, const std::string& folder, std::uint64_t before,
                    Verdict& verdict);

}  // namespace runner
