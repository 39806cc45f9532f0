#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/reports/Observer.h"

namespace runner {

// A name beside `path` for keeping it: "1_0812" gives "1_0812.old2", "1_0812.log" gives
// "1_0812.old2.log" (the extension stays last, so the file still opens as before).
std::string AsideName(std::string_view path, int number);

struct Moved {
  std::string from;
  std::string to;
};

// Keeps what a run is about to write anew: each of `paths` that exists (file or folder) gets
// a new name beside it with the same number for all, the first number under which none of
// them exists (see AsideName). Nothing is deleted or replaced.
std::vector<Moved> MoveAside(platform::FileSystem& fs, const std::vector<std::string>& paths);

// MoveAside, telling `observer` where each went.
void KeepAside(platform::FileSystem& fs, const std::vector<std::string>& paths, Observer& observer);

}  // namespace runner
