#pragma once

#include <string>
#include <string_view>
#include <vector>

// Each line form of the two scripts, written and read back in one place. The writers put every
// path in as one argument (common/ScriptText.h) and throw platform::Error for a path that no
// script line can carry; the reader tells what a line does by its structure, whatever quoting or
// options a user gave it. Lines are code page 932 without their line end.
namespace common::script {

// mkdir F
std::string MakeFolderLine(std::string_view folder);
// cmd /c mknmz -U [-s] -O F E [1>LOG] [2>ERR]: indexes the folder E into F; with -s, as an
// update of the index already in F. An empty LOG or ERR leaves that stream where it was.
std::string IndexLine(std::string_view folder, std::string_view source, bool update,
                      std::string_view log, std::string_view errors);
// cmd /c mknmz -U [-s] -O F -F LIST [1>LOG] [2>ERR]: indexes the targets that LIST names into F.
std::string IndexListLine(std::string_view folder, std::string_view list, bool update,
                          std::string_view log, std::string_view errors);
// CHECKER LOG ERR SUMMARY: the checker judges a run from its log and error file and appends its
// line to the summary log.
std::string CheckerLine(std::string_view checker, std::string_view log, std::string_view errors,
                        std::string_view summaryLog);
// cmd /c nmzmerge R A B: merges the index folders A and B into the existing folder R.
std::string MergeLine(std::string_view result, std::string_view first, std::string_view second);
// xcopy /Y /C A R: copies the files of A into R.
std::string CopyLine(std::string_view from, std::string_view to);
// cd /d D
std::string ChangeFolderLine(std::string_view folder);
// rem, or rem and a text
std::string RemarkLine(std::string_view text = {});

// The final run's log and error file, in the index folder it runs in.
inline constexpr std::string_view kFinalLog = "99mknmz.log";
inline constexpr std::string_view kFinalErrors = "99mknmz.err";

struct Line {
  enum class What {
    kNothing,       // blank, or a remark
    kMakeFolder,    // mkdir F
    kIndex,         // mknmz with -O F, with or without cmd /c
    kChecker,       // ...\verdictor log err summary
    kMerge,         // nmzmerge R A B
    kCopy,          // xcopy A R
    kChangeFolder,  // cd F, cd /d F, pushd F
    kOther,
  };
  What what = What::kOther;
  // kMakeFolder and kChangeFolder: the folder; kIndex: the folder after -O; kMerge and kCopy:
  // the folder written into.
  std::string folder;
  std::vector<std::string> inputs;  // kMerge: A and B; kCopy: A
  std::string indexed;              // kIndex: the folder to index (its last target)
  std::string targetList;           // kIndex: the list after -F or --target-list=
  bool update = false;              // kIndex: -s given
  std::string output;               // kIndex: where standard output goes; empty when not redirected
  std::string errors;               // kIndex: where standard error goes
  std::string program;              // kChecker: the checker as the line names it
  std::vector<std::string> arguments;  // kChecker: its arguments
};

Line ReadLine(std::string_view text);

}  // namespace common::script
