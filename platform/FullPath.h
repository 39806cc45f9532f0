#pragma once

#include <string>
#include <string_view>

namespace platform {

// `path` made absolute against `current` (itself absolute) by text alone, as Windows does it:
// '\' and '/' separate (whole code page 932 characters) and come out as '\', repeated
// separators are one, "." goes, ".." takes the folder before it but never the root, and a
// trailing separator stays. Links are not resolved. With `drives`, "X:\..." and
// "\\server\share\..." are absolute, "\..." starts at the root of the current folder's drive and
// "X:rest" at the current folder when it lies on drive X, else at the root of X. Without, only a
// leading separator makes a path absolute, at the root "\".
std::string FoldFullPath(std::string_view current, std::string_view path, bool drives);

}  // namespace platform
