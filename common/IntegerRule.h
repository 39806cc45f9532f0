#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

// The integer rule of the limit texts and stored integers: leading blanks, an optional sign,
// then decimal digits within the signed 32-bit range, or a hexadecimal prefix ("$", "x", "X",
// "0x", "0X") with at most FFFFFFFF read as a 32-bit pattern; nothing may follow.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The value of the text, or `fallback` when the text is not an integer.
std::int32_t IntegerOr(std::string_view text, std::int32_t fallback);

}  // namespace common
