#pragma once

#include <string>

namespace platform::win32 {

// The system's full form of a path (joined to the current folder, "." and ".." folded, links
// not resolved); throws platform::Error when there is none. `path` names it in the error.
std::wstring FullWidePath(const std::wstring& wide, const std::string& path);

// The full path with the "\\?\" prefix, so paths past 259 characters are reached too; empty for
// an empty path (the call that uses it reports the error). Throws platform::Error when the
// path has no full form.
std::wstring ExtendedPath(const std::string& path);

}  // namespace platform::win32
