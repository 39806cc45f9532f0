/*
 * Gives the program the arguments a test has set and captures what it writes, with failures on
 * request for both.
 */
#include "tests/support/FakeSystem.h"

#include "platform/Error.h"

namespace testing_support {

std::vector<std::string> FakeSystem::Arguments() {
  if (argumentsNotHeld) throw platform::TextNotHeld("D:\\caf?");
  return arguments;
}

void FakeSystem::WriteOut(std::string_view bytes) {
  // The failing write is counted too, but adds nothing to out.
  if (++outWrites_ == failOutAfter)
    throw platform::Error("The pipe has been ended", "standard output");
  out.append(bytes);
}

}  // namespace testing_support
