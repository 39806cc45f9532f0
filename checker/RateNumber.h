#pragma once

#include <optional>
#include <string_view>

namespace checker {

// Reads the indexer's files-per-second figure: spaces around, an optional sign, digits with at
// most one `separator` (at least one digit or the separator), and an optional exponent of "E" or
// "e", an optional sign and digits. Anything else, and an empty text, is no number.
// A figure beyond the range of double comes back as an infinity, one too small as zero.
std::optional<double> ParseRateNumber(std::string_view text, char separator);

}  // namespace checker
