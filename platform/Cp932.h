#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Code page 932 at the lowest layer: how its characters are cut, and a text converted into it.
// The path rules (platform/PathText.h) and every reader of script and settings text share it.
namespace platform::cp932 {

// A lead byte starts a two-byte character whose second byte may be 0x5C, the backslash,
// without being one.
inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Length in bytes of the character that starts at `text[i]`: 2 for a lead byte followed by a
// byte that may follow it, else 1. A byte that cannot follow a lead byte stays a character of
// its own, as the command interpreter reads it: a quote or % after a stray lead byte is still
// a quote or %.
inline std::size_t CharLength(std::string_view text, std::size_t i) {
  if (!IsLeadByte(static_cast<unsigned char>(text[i])) || i + 1 >= text.size()) return 1;
  const auto trail = static_cast<unsigned char>(text[i + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
}

}  // namespace platform::cp932

namespace platform {

// A name or text of the system in code page 932, and whether that code page holds it exactly.
// When it does not, `text` shows '?' for each character that is not held.
struct Cp932Text {
  std::string text;
  bool exact = true;
};

}  // namespace platform
