/*
 * Checks how a command line is split into arguments and which first argument asks for the usage.
 */
#include <gtest/gtest.h>

#include "platform/System.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, BlanksSeparateQuotesGroupAndBackslashesStay) {
  // A backslash before a quote does not escape it, so a quoted folder may end in one. An empty
  // pair of quotes still counts as an argument, and an unclosed quote runs to the end.
  const std::pair<std::string, Args> cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\"D:\\my idx\" x", {"D:\\my idx", "x"}},
      {"\"D:\\idx\\\"", {"D:\\idx\\"}},
      {"D:\\idx\\ 10", {"D:\\idx\\", "10"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"\"open", {"open"}},
      {"\ta\tb", {"a", "b"}},
  };
  for (const auto& [line, expected] : cases)
    EXPECT_EQ(platform::SplitCommandLine(line), expected) << line;
}

TEST(CommandLine, TheFirstArgumentAloneAsksForTheUsage) {
  // The match is exact, including case, and later arguments are not looked at.
  const std::pair<Args, bool> cases[] = {
      {{"--help"}, true},  {{"/?"}, true},     {{"/?", "D:\\idx"}, true},
      {{}, false},         {{"-help"}, false}, {{"/h"}, false},
      {{"--HELP"}, false}, {{""}, false},      {{"D:\\idx", "--help"}, false},
  };
  for (const auto& [args, asks] : cases)
    EXPECT_EQ(platform::AsksForUsage(args), asks) << (args.empty() ? "" : args[0]);
}

}  // namespace
