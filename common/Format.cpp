/*
 * Fills numbered placeholders in one pass over whole characters, without rescanning what it
 * inserted.
 */
#include "common/Format.h"

#include <vector>

#include "platform/Cp932.h"

namespace common {

std::string Format(std::string_view text, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> value(values);
  std::string result;
  result.reserve(text.size() + 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A second byte of code page 932 may be "{" or "}" without being one.
    if (const std::size_t length = platform::cp932::CharLength(text, i); length > 1) {
      result.append(text.substr(i, length));
      i += length - 1;
      continue;
    }
    // One digit between braces counts. With two values, {1} gives the second, while {2} and {12}
    // are copied as they stand.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
        text[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '0');
      if (n < value.size()) {
        result.append(value[n]);
        // Together with the loop's own step this passes the three bytes.
        i += 2;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

}  // namespace common
