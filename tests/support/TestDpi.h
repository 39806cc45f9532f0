#pragma once

#include <cstdlib>

namespace testing_support {

// The DPI the Windows tests expect the screen at: NC_TEST_DPI, which the stage that made the
// Wine prefix sets, or 96. A prefix at another DPI then fails the tests instead of passing them
// at the wrong scale.
inline int ExpectedDpi() {
  const char* value = std::getenv("NC_TEST_DPI");
  return value != nullptr && *value != '\0' ? std::atoi(value) : 96;
}

}  // namespace testing_support
