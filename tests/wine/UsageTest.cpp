// The windowed programs asked for their usage: a box titled as the program, no window, nothing
// read or written, exit code 0 once the box is closed.
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
namespace texts = common::texts;

TEST(ProgramUsage, TheWindowedProgramsShowTheirUsageInABox) {
  struct Case {
    const char* program;
    std::string_view title;
    std::string_view usage;
  };
  const Case cases[] = {
      {PARCELOR_EXE, texts::kParcelorTitle, texts::kParcelorUsage},
      {FUSELOR_EXE, texts::kFuselorTitle, texts::kFuselorUsage},
  };
  for (const Case& c : cases) {
    for (const char* ask : {"--help", "/?"}) {
      ProgramFolder s({c.program});
      Process run(s.exe, ask);
      HWND box = nullptr;
      ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(run.id())) != nullptr; }, 30s))
          << c.program << " " << ask;
      const Box shown = ReadBox(box);
      EXPECT_EQ(shown.title, c.title);
      EXPECT_EQ(shown.text, c.usage);
      EXPECT_EQ(WaitWindow(run.id(), L"NcForm", 0ms), nullptr) << "no window";
      CloseBox(box);
      EXPECT_EQ(run.Wait(20s), 0) << c.program << " " << ask;
      EXPECT_EQ(Names(s.prog).size(), 1u) << "nothing written beside the program";
    }
  }
}

}  // namespace
