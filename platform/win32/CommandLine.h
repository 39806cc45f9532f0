#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// The arguments of a whole Windows command line, as code page 932 texts: the program name
// (quoted or not) is dropped, the rest split by platform::SplitCommandLine.
std::vector<std::string> ArgumentsOf(std::wstring_view commandLine);

}  // namespace platform::win32
