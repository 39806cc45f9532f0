#pragma once

#include <string>

#include "planner/Plan.h"

namespace planner {

// How many of the tree's files the groups hold and how many are left to the final index run of
// cm.bat, each with its share of the tree ("76000 (95.0%)"): a user must see at once when a
// plan leaves much to that one serial run.

// The list's closing line, in code page 932.
std::string GroupShareLine(const Plan& plan);

// The last line of the list of folders left out, in UTF-8: the Japanese line and the English.
std::string GroupShareLineUtf8(const Plan& plan);

}  // namespace planner
