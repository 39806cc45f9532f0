#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/System.h"

namespace ui {

// What a windowed program writes when it runs from its command line, without a user: nobody is
// there to close a box, and a scheduled task would wait for one forever. The lines of its list
// go to standard output, so that the task's log shows them; a failure goes to standard error and
// to a log file beside the program, each report a stamped line with the command line followed by
// the message. Lines end with CR LF, as every text file of the programs.
class UnattendedOutput {
 public:
  // `title`: the application title, which begins each report; `logName`: the log file's name in
  // the program directory.
  UnattendedOutput(platform::FileSystem& fs, platform::System& system, std::string title,
                   std::string logName);
  UnattendedOutput(const UnattendedOutput&) = delete;
  UnattendedOutput& operator=(const UnattendedOutput&) = delete;

  // Queues a line for standard output, which gets the lines in blocks: one write per line would
  // slow a walk that lists thousands. Throws platform::Error when standard output fails.
  void Line(std::string_view line);
  // Writes the queued lines.
  void Flush();
  // Reports a failure; never throws. Written are the lines still queued, then the report to
  // standard error and to the log file; a part that cannot be written is said on standard
  // error, if that can take it.
  void Report(const std::string& text) noexcept;

 private:
  void AppendToLog(const std::string& text);

  platform::FileSystem& fs_;
  platform::System& system_;
  const std::string title_;
  const std::string logName_;
  std::string queued_;
};

}  // namespace ui
