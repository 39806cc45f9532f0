#pragma once

#include <exception>
#include <string>

#include "platform/System.h"

namespace common {

// What a user reads of a failure: the platform's own message, except where the programs have
// their own words for it (a text that code page 932 cannot hold, in Japanese unless the user's
// language is another).
std::string ErrorText(const std::exception& error,
                      platform::Language language = platform::Language::kJapanese);

}  // namespace common
