#pragma once

#include <string>
#include <string_view>

// Code page 932 texts handled as bytes. A lead byte starts a two-byte character whose second
// byte may be 0x5C, the backslash, without being one.
namespace common::cp932 {

bool IsLeadByte(unsigned char byte);

// Length in bytes of the character that starts at `text[i]`: 2 for a lead byte followed by a
// byte that may follow it, else 1.
std::size_t CharLength(std::string_view text, std::size_t i);

// True when the last whole character of the text is a backslash.
bool EndsWithBackslash(std::string_view text);

// The text with one backslash appended unless its last whole character already is one.
std::string WithTrailingBackslash(std::string_view text);

}  // namespace common::cp932
