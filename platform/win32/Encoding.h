#pragma once

#include <string>
#include <string_view>

#include "platform/Cp932.h"

// The programs work in code page 932 whatever the system's code page is: every text that
// crosses into Windows is converted explicitly and handed to the wide (W) functions.
namespace platform::win32 {

std::wstring ToWide(std::string_view cp932);

// A wide text in code page 932. Nothing is replaced by a look-alike (no best fit: ¥ stays no
// backslash, é no e); each character that is not held is shown as '?'.
Cp932Text ToCp932(std::wstring_view wide);

// The text for showing: '?' for what code page 932 cannot hold.
std::string FromWide(std::wstring_view wide);
// The text exactly, or platform::Error when code page 932 cannot hold it.
std::string FromWideExact(std::wstring_view wide);

std::string ToUtf8(std::wstring_view wide);

// The system's message for an error code, without the trailing line end, in code page 932.
std::string SystemMessage(unsigned long code);

}  // namespace platform::win32
