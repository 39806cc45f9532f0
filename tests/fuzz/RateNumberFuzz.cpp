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
// separator ("." or the locale's; at least one digit or the separator), an exponent with at
// least one digit, spaces.
bool Grammatical(std::string_view t, char separator) {
  auto isSeparator = [separator](char c) { return c == '.' || c == separator; };
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t mantissa = i;
  bool seenSeparator = false;
  while (i < t.size() && (Digit(t[i]) || (isSeparator(t[i]) && !seenSeparator))) {
    seenSeparator = seenSeparator || isSeparator(t[i]);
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

// A figure is read exactly when it follows the grammar, under either separator, and is held
// with its significant digits only. Beside 10 it falls on the side where the C library's
// correctly rounded value falls, wherever that value is not 10 itself (rounding never crosses a
// number that a double holds exactly).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const checker::DecimalFigure kTen{false, "1", 2};
  for (char separator : {'.', ','}) {
    const auto figure = checker::ParseRateNumber(text, separator);
    if (figure.has_value() != Grammatical(text, separator)) __builtin_trap();
    if (!figure) continue;
    const std::string& digits = figure->digits;
    if (!digits.empty() && (digits.front() == '0' || digits.back() == '0')) __builtin_trap();
    if (digits.find_first_not_of("0123456789") != std::string::npos) __builtin_trap();
    if (checker::Compare(*figure, *figure) != 0) __builtin_trap();
    if (text.find(',') != std::string::npos ||
        text.find_first_of("0123456789") == std::string::npos)
      continue;
    // strtod reads a prefix; the grammar has already shown that the whole text is the figure.
    const double reference = std::strtod(text.c_str(), nullptr);
    if (reference != 10.0 && (checker::Compare(*figure, kTen) > 0) != (reference > 10.0))
      __builtin_trap();
  }
  return 0;
}
