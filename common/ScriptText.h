#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a path goes into a line of a batch script. Folder names come from the disk and the
// command line, so a name such as "R&D" or "a b" must reach the called program as one
// argument and never change what the script runs.
namespace common {

// The path as one script argument: unchanged when it holds nothing special; in double quotes
// when it holds a blank or one of & ( ) [ ] { } ^ = ; ! ' + , ` ~ (tested on whole code page
// 932 characters), with every trailing backslash doubled inside the quotes. Every % is doubled,
// since the command interpreter expands it even inside quotes. An empty path stays empty.
// A double quote or a control character (possible in names on Linux, never on Windows) could
// end the argument or the line early, and two percent signs could name a variable that a child
// interpreter expands, so such a path is refused with platform::Error.
std::string ScriptArgument(std::string_view path);

// True when ScriptArgument takes the path.
bool IsScriptable(std::string_view path);

// A redirection of standard output (stream 1) or error (stream 2) into `path`: 1>path.
std::string ScriptRedirect(int stream, std::string_view path);

}  // namespace common
