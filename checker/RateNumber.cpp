#include "checker/RateNumber.h"

#include <charconv>
#include <limits>
#include <string>

namespace checker {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

}  // namespace

std::optional<double> ParseRateNumber(std::string_view text, char separator) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  // The grammar is checked here; from_chars alone would also take "inf", "nan" and more.
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  const std::size_t mantissaStart = i;
  i = SkipDigits(text, i);
  if (i < text.size() && text[i] == separator) i = SkipDigits(text, i + 1);
  if (i == mantissaStart) return std::nullopt;
  const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    const std::size_t digits = i;
    i = SkipDigits(text, i);
    if (i == digits) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  // from_chars knows only '.' and no leading '+'; a lone separator reads as zero.
  std::string number;
  const std::size_t point = mantissa.find(separator);
  if (mantissa.size() == 1 && point == 0) {
    number = "0";
    number.append(text.substr(mantissaStart + 1));
  } else {
    number.assign(text.substr(mantissaStart));
    if (point != std::string_view::npos) number[point] = '.';
  }

  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range)
    value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  else if (error != std::errc() || end != number.data() + number.size())
    return std::nullopt;
  return negative ? -value : value;
}

}  // namespace checker
