#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runner {

// What one line of a script does, told by its structure: the command it runs and the
// arguments that matter, whatever the quoting.
struct LineShape {
  enum class What {
    kNothing,     // blank, or a remark
    kMakeFolder,  // mkdir F
    kGroupIndex,  // cmd /c mknmz ... -O F E 1>log 2>err
    kFinalIndex,  // cmd /c mknmz -U -s -O F T ..., the last line of a cm.bat
    kChecker,     // ...\verdictor log err summary
    kMerge,       // cmd /c nmzmerge F A B
    kCopy,        // xcopy /Y /C A F
    kOther,
  };
  What what = What::kOther;
  std::string folder;                  // the folder made or written into
  std::vector<std::string> inputs;     // kMerge: A and B; kCopy: A
  std::string output;                  // kGroupIndex: where standard output goes
  std::string errors;                  // kGroupIndex: where standard error goes
  std::vector<std::string> arguments;  // kChecker: its arguments
};

LineShape ShapeOf(std::string_view line);

}  // namespace runner
