#include "checker/RateNumber.h"

#include <algorithm>

namespace checker {

namespace {

// Far beyond the length of any text in memory, and far from overflowing when added to it.
constexpr std::int64_t kExponentLimit = 100'000'000'000'000'000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The exponent's digits, held at the limit once past it.
std::int64_t ExponentValue(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value >= kExponentLimit) return kExponentLimit;
  }
  return value;
}

}  // namespace

std::optional<DecimalFigure> ParseRateNumber(std::string_view text, char separator) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  auto isSeparator = [separator](char c) { return c == '.' || c == separator; };

  std::size_t i = 0;
  DecimalFigure figure;
  if (text[i] == '+' || text[i] == '-') figure.negative = text[i++] == '-';
  const std::size_t wholeStart = i;
  i = SkipDigits(text, i);
  const std::string_view whole = text.substr(wholeStart, i - wholeStart);
  std::string_view fraction;
  bool separated = false;
  if (i < text.size() && isSeparator(text[i])) {
    separated = true;
    const std::size_t fractionStart = ++i;
    i = SkipDigits(text, i);
    fraction = text.substr(fractionStart, i - fractionStart);
  }
  if (whole.empty() && fraction.empty() && !separated) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    const std::size_t digits = i;
    i = SkipDigits(text, i);
    if (i == digits) return std::nullopt;
    exponent = ExponentValue(text.substr(digits, i - digits));
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  // 0.digits x 10^exponent: the point moves past the whole digits, then past leading zeros.
  figure.digits.reserve(whole.size() + fraction.size());
  figure.digits.append(whole);
  figure.digits.append(fraction);
  const std::size_t leading = figure.digits.find_first_not_of('0');
  if (leading == std::string::npos) return DecimalFigure{};
  exponent += static_cast<std::int64_t>(whole.size()) - static_cast<std::int64_t>(leading);
  figure.digits.erase(0, leading);
  figure.digits.erase(figure.digits.find_last_not_of('0') + 1);
  figure.exponent = std::clamp(exponent, -kExponentLimit, kExponentLimit);
  return figure;
}

std::strong_ordering Compare(const DecimalFigure& a, const DecimalFigure& b) {
  // Negative below zero below positive; among negatives the larger magnitude is the smaller.
  auto side = [](const DecimalFigure& f) { return f.digits.empty() ? 0 : f.negative ? -1 : 1; };
  if (side(a) != side(b)) return side(a) <=> side(b);
  if (side(a) == 0) return std::strong_ordering::equal;
  std::strong_ordering magnitude = a.exponent <=> b.exponent;
  // Same exponent: digits without trailing zeros compare as text, "15" above "1", "2" above "15".
  if (magnitude == 0) magnitude = a.digits.compare(b.digits) <=> 0;
  return side(a) > 0 ? magnitude : 0 <=> magnitude;
}

}  // namespace checker
