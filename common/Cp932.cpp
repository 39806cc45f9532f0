#include "common/Cp932.h"

namespace common::cp932 {

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t CharLength(std::string_view text, std::size_t i) {
  if (!IsLeadByte(static_cast<unsigned char>(text[i])) || i + 1 >= text.size()) return 1;
  // A byte that cannot follow a lead byte stays a character of its own, as the command
  // interpreter reads it: a quote or % after a stray lead byte is still a quote or %.
  const auto trail = static_cast<unsigned char>(text[i + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
}

bool EndsWithBackslash(std::string_view text) {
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
