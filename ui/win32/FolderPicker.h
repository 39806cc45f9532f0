#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace ui::win32 {

// The common item dialog of the system, choosing a folder of the file system: opened at
// `start` when that names a folder, owned by `owner`. The folder chosen, or nothing when the
// user cancelled; throws platform::Error when the dialog cannot be made or shown.
std::optional<std::wstring> PickFolder(HWND owner, const std::wstring& title,
                                       const std::wstring& start);

}  // namespace ui::win32
