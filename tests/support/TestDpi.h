#pragma once

#include <cstdlib>
#include <string_view>

namespace testing_support {

// The DPI the Windows tests expect the screen at: NC_TEST_DPI, which the stage that made the
// Wine prefix sets, or 96. A prefix at another DPI then fails the tests instead of passing them
// at the wrong scale.
inline int ExpectedDpi() {
  const char* value = std::getenv("NC_TEST_DPI");
  return value != nullptr && *value != '\0' ? std::atoi(value) : 96;
}

// True when the stage runs the Windows tests in a prefix whose fallback font is wider than the
// designed one (NC_TEST_WIDER_FONT=1): a field may then sit right of its designed place, and a
// window be wider, to make room for its label; nothing else moves.
inline bool WiderFont() {
  const char* value = std::getenv("NC_TEST_WIDER_FONT");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace testing_support
