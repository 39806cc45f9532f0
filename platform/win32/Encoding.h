#pragma once

#include <string>
#include <string_view>

// The programs work in code page 932 whatever the system's code page is: every text that
// crosses into Windows is converted explicitly and handed to the wide (W) functions.
namespace platform::win32 {

std::wstring ToWide(std::string_view cp932);
std::string FromWide(std::wstring_view wide);

// The system's message for an error code, without the trailing line end, in code page 932.
std::string SystemMessage(unsigned long code);

}  // namespace platform::win32
