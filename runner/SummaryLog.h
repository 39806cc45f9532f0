#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

// The checker's summary log as runplan reads it, as the checkers append to it (its lines:
// common/SummaryLine.h).
namespace runner {

// Run status 0 and 10 mean the run is done; 2, 3, 12 and 13 that it needs attention.
inline bool IsDone(int status) {
  return status == 0 || status == 10;
}

// What the summary logs say about the runs of one script, read as the checkers append to them.
class SummaryLogs {
 public:
  // Lines stamped at or before `scriptStamp` (when the script was last written) belong to
  // earlier plans into the same folder and never count.
  SummaryLogs(platform::FileSystem& fs, double scriptStamp) : fs_(fs), scriptStamp_(scriptStamp) {}

  // The status of the latest counting line for `log` in the summary log `path`.
  std::optional<int> Latest(const std::string& path, const std::string& log);

  // Before a run of `log` starts: the lines read so far are its past.
  void Expect(const std::string& path, const std::string& log);
  // After the run: the status of the latest line for `log` appended since Expect. Checked by
  // position rather than stamp, so a line from an earlier run of the same script never stands
  // in for one its checker failed to write.
  std::optional<int> Appended(const std::string& path, const std::string& log);

 private:
  struct Log {
    std::uint64_t offset = 0;  // of the first byte not yet read as a whole line
    std::map<std::string, int> latest;
    std::map<std::string, int> appended;
  };
  Log& ReadOn(const std::string& path);

  platform::FileSystem& fs_;
  double scriptStamp_;
  std::map<std::string, Log> logs_;
};

}  // namespace runner
