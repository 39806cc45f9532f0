#pragma once

#include <string>
#include <string_view>

#include "platform/Cp932.h"

// Linux keeps names as UTF-8 while the programs work in code page 932. Names are converted at
// the file-system boundary.
namespace platform::posix {

// A UTF-8 text in code page 932, held exactly when converted back it gives the same bytes
// (glibc maps ¥ to 0x5C, the backslash, which comes back as "\"). Without `backslashHeld` a
// backslash is not held either: in a name it would read as a separator.
Cp932Text ToCp932(std::string_view utf8, bool backslashHeld = true);

// True when the bytes are valid UTF-8.
bool IsUtf8(std::string_view text);

// Code page 932 to UTF-8; bytes that are not code page 932 pass unchanged, so a path that no
// conversion fits still reaches the disk as it was given.
std::string Cp932ToUtf8(std::string_view text);

// A program path text ("D:\x\y" or "sub\file") as a Linux path: separators become '/'.
std::string ToNativePath(std::string_view path);

}  // namespace platform::posix
