#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace checker {

// A decimal figure held exactly, whatever its size: the value is 0.digits times ten to the
// power `exponent`, with a minus sign when `negative`. Zero has no digits and no sign.
struct DecimalFigure {
  bool negative = false;
  std::string digits;  // significant digits, without leading or trailing zeros
  std::int64_t exponent = 0;

  bool operator==(const DecimalFigure&) const = default;
};

// Reads the indexer's files-per-second figure: spaces around, an optional sign, digits with at
// most one decimal separator (at least one digit or the separator), and an optional exponent of
// "E" or "e", an optional sign and digits. The separator is "." or the locale's `separator`.
// Anything else, and an empty text, is no number.
std::optional<DecimalFigure> ParseRateNumber(std::string_view text, char separator);

// Compares two figures by their values. Exponents beyond 10^17 are held as 10^17, which no
// figure that fits in memory can bring near a small limit such as 10.
std::strong_ordering Compare(const DecimalFigure& a, const DecimalFigure& b);

}  // namespace checker
