#include <gtest/gtest.h>

#include "platform/System.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, BlanksSeparateQuotesGroupAndBackslashesStay) {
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

}  // namespace
