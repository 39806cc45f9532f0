#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/System.h"

// Splitting never invents bytes: every argument byte comes from the line, minus quotes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::size_t kept = 0;
  for (const std::string& arg : platform::SplitCommandLine(line)) {
    if (arg.find('"') != std::string::npos) __builtin_trap();
    kept += arg.size();
  }
  if (kept > line.size()) __builtin_trap();
  return 0;
}
