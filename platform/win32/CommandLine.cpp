#include "platform/win32/CommandLine.h"

#include "platform/System.h"
#include "platform/win32/Encoding.h"

namespace platform::win32 {

namespace {

// The command line after the program name, which follows the system's own rule: up to the
// closing quote when it starts with one, else up to the first blank.
std::wstring_view AfterProgramName(std::wstring_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    std::size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
  }
  return line.substr(i);
}

}  // namespace

std::vector<std::string> ArgumentsOf(std::wstring_view commandLine) {
  return SplitCommandLine(FromWideExact(AfterProgramName(commandLine)));
}

// A character that is not held becomes '?', never a blank or a quote, so the split is the same.
std::size_t ArgumentCountOf(std::wstring_view commandLine) {
  return SplitCommandLine(FromWide(AfterProgramName(commandLine))).size();
}

std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace platform::win32
