#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// The arguments of a whole Windows command line, as code page 932 texts: the program name
// (quoted or not) is dropped, the rest split by platform::SplitCommandLine.
std::vector<std::string> ArgumentsOf(std::wstring_view commandLine);
// How many arguments ArgumentsOf finds, also when code page 932 cannot hold one of them.
std::size_t ArgumentCountOf(std::wstring_view commandLine);

// One argument for a command line, quoted when it must be, so that the C runtime's rule
// (2n backslashes before a quote give n, 2n+1 give n and the quote) splits it back unchanged.
std::wstring QuotedArgument(const std::wstring& argument);

}  // namespace platform::win32
