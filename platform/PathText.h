#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The rules of path texts, once for every program: code page 932 texts in which a separator is
// a whole backslash or a slash, as Windows takes both. The second byte of 表 is 0x5C without
// being a backslash; a slash is the second byte of no character.
namespace platform::path {

// True when the character at `i` separates names.
bool IsSeparatorAt(std::string_view path, std::size_t i);

// Position of the last separator, or npos.
std::size_t LastSeparator(std::string_view path);

// True when the last whole character of the text is a backslash.
bool EndsWithBackslash(std::string_view text);

// The text with one backslash appended unless its last whole character already is one.
std::string WithTrailingBackslash(std::string_view text);

// The folder part with its trailing separator; empty when the path names no folder.
std::string FolderOf(std::string_view path);

// The last name of the path, after its last separator.
std::string NameOf(std::string_view path);

// A name without its extension: up to its last dot, unless that dot starts the name, which is
// then all stem (".bat" stays ".bat").
std::string StemOf(std::string_view name);

// The same folder however many separators end it: "D:\idx\1_0001\" and "D:\idx\1_0001".
std::string FolderKey(std::string_view path);

// The folder as Windows compares names: either separator, any number of them at the end, and
// the letters A to Z in either case give the same text.
std::string FolderIdentity(std::string_view path);

// True when the two paths name the same folder: the same FolderIdentity.
bool SameFolder(std::string_view a, std::string_view b);

// True when the path does not start from the current folder: a drive ("D:\", "D:x"), a share
// ("\\server\share") or the root of the current drive ("\x" and "/x").
bool IsAbsolute(std::string_view path);

// `path` as seen from `folder` (which ends with a separator, or is empty for the current
// folder): an absolute path stays as it is.
std::string Resolved(std::string_view folder, std::string_view path);

}  // namespace platform::path
