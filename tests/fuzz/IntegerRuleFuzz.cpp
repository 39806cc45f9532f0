#include <cstddef>
#include <cstdint>
#include <string>

#include "common/IntegerRule.h"

// Whatever the text, the rule gives a value or none; a value printed in decimal reads back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto value = common::ParseInteger(text)) {
    if (common::ParseInteger(std::to_string(*value)) != value) __builtin_trap();
  }
  return 0;
}
