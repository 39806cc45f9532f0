#pragma once

#include <string>
#include <string_view>

// Path texts of a script (code page 932, backslash separators) as runplan compares and joins
// them. A backslash counts only as a whole character: the second byte of 表 is none. A slash
// separates too in FolderOf and NameOf, as Windows takes it.
namespace runner {

// The folder part with its trailing backslash; empty when the path names no folder.
std::string FolderOf(std::string_view path);

// The last name of the path, after its last backslash.
std::string NameOf(std::string_view path);

// The same folder however many backslashes end it: "D:\idx\1_0001\" and "D:\idx\1_0001".
std::string FolderKey(std::string_view path);

// `path` as seen from `folder` (which ends with a backslash or is empty): a path that starts
// at a drive or a root stays as it is.
std::string Resolved(std::string_view folder, std::string_view path);

// True when the last name of `word` is `program`, with or without ".exe", in any case of the
// letters A to Z: how a script may name cmd, mknmz or the checker.
bool NamesProgram(std::string_view word, std::string_view program);

// A name beside `path` for keeping it: "1_0812" gives "1_0812.old2", "1_0812.log" gives
// "1_0812.old2.log" (the extension stays last, so the file still opens as before).
std::string AsideName(std::string_view path, int number);

}  // namespace runner
