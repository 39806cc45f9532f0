#pragma once

#include <string>
#include <string_view>

// Linux keeps names as UTF-8 while the programs work in code page 932. Names are converted at
// the file-system boundary; bytes that are not valid in the source encoding pass unchanged, so
// a name that no conversion fits still reaches the disk as it was read.
namespace platform::posix {

std::string Cp932ToUtf8(std::string_view text);
std::string Utf8ToCp932(std::string_view text);

// A program path text ("D:\x\y" or "sub\file") as a Linux path: separators become '/'.
std::string ToNativePath(std::string_view path);

}  // namespace platform::posix
