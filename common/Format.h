#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace common {

// `text` with each {0} ... {9} replaced by that value; the values are placed as they are, so a
// "{1}" inside a value stays.
std::string Format(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace common
