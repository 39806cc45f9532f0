#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checker/RateNumber.h"

namespace {

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// The figure's grammar, checked character by character: spaces, sign, digits with at most one
// separator (at least one digit or the separator), an exponent with at least one digit, spaces.
bool Grammatical(std::string_view t, char separator) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t mantissa = i;
  bool seenSeparator = false;
  while (i < t.size() && (Digit(t[i]) || (t[i] == separator && !seenSeparator))) {
    seenSeparator = seenSeparator || t[i] == separator;
    ++i;
  }
  if (i == mantissa) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < t.size() && Digit(t[i])) ++i;
    if (i == exponent) return false;
  }
  while (i < t.size() && t[i] == ' ') ++i;
  return i == t.size();
}

}  // namespace

// A figure is read exactly when it follows the grammar, under either separator; read with ".",
// it is the C library's value for the same text (below the normal range, where the two may
// round differently, the verdict "above 10" is still the same).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (char separator : {'.', ','}) {
    const auto value = checker::ParseRateNumber(text, separator);
    if (value.has_value() != Grammatical(text, separator)) __builtin_trap();
    if (!value || separator != '.' || text.find_first_of("0123456789") == std::string::npos)
      continue;
    // strtod reads a prefix; the grammar has already shown that the whole text is the figure.
    const double reference = std::strtod(text.c_str(), nullptr);
    if ((*value > 10.0) != (reference > 10.0)) __builtin_trap();
    if (std::isnormal(reference) && *value != reference) __builtin_trap();
  }
  return 0;
}
