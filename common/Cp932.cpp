/*
 * Forwards the byte tests of code page 932 to the platform layer and builds on them the
 * whole-character handling of a trailing backslash.
 */
#include "common/Cp932.h"

#include "platform/Cp932.h"

namespace common::cp932 {

bool IsLeadByte(unsigned char byte) {
  return platform::cp932::IsLeadByte(byte);
}

std::size_t CharLength(std::string_view text, std::size_t i) {
  return platform::cp932::CharLength(text, i);
}

bool EndsWithBackslash(std::string_view text) {
  // Starts past the end, so an empty text fails the test below.
  std::size_t last = text.size();
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) last = i;
  return last < text.size() && last + 1 == text.size() && text[last] == '\\';
}

std::string WithTrailingBackslash(std::string_view text) {
  std::string result(text);
  if (!EndsWithBackslash(text)) result += '\\';
  return result;
}

}  // namespace common::cp932
