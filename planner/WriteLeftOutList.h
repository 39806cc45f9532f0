#pragma once

#include <string>

#include "planner/Plan.h"
#include "platform/FileSystem.h"

namespace planner {

// The list of the folders left out, beside ci.bat: UTF-8, so that it names even the folders
// that code page 932 cannot hold exactly as the disk does.
inline constexpr std::string_view kLeftOutListName = "ci-excluded.txt";

std::string LeftOutListPath(const Plan& plan);

// Writes the list anew: one line per folder left out, the reason and the folder, then the
// line of the files the groups hold and the files left to the final run of cm.bat; each line
// ends with CR LF. Every creation, write and the close throw platform::Error on failure.
void WriteLeftOutList(platform::FileSystem& fs, const Plan& plan);

}  // namespace planner
