#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/Win32TempFolder.h"
#include "tests/wine/WineDriver.h"

namespace wine_driver {

// Stand-ins for the programs that the scripts call, by name without ".exe": `beside` go next
// to the programs (ci.bat calls verdictor from the program folder), `tools` into the folder
// that PutToolsOnPath puts on the search path (mknmz, nmzmerge).
struct StandIns {
  std::vector<std::string> beside;
  std::vector<std::string> tools;
};

// Programs of the build copied into a folder of their own under a fresh temporary folder, so
// the settings file they read and write beside themselves is the test's.
class ProgramFolder {
 public:
  // `programs`: the programs' paths in the build, as Linux paths; `name`: the program folder's.
  explicit ProgramFolder(const std::vector<std::string>& programs, const StandIns& standIns = {},
                         const std::string& name = "prog");

  testing_support::Win32TempFolder temp;
  const std::string prog;  // the program folder, with its trailing backslash
  const std::string bin;   // the tools folder, with its trailing backslash
  const std::string exe;   // the copy of the first program

  // The tools folder first on this process's search path, then the system's folders, so the
  // scripts run from here reach the stand-ins and nothing else of the machine.
  void PutToolsOnPath() const;
};

// The run record of a planning run in the program folder, written by the Windows functions.
void Record(const ProgramFolder& s, int groups, const std::string& target,
            const std::string& index);

// A program started from its folder and the first window of class NcForm it shows, with the
// window's controls in the order of creation.
struct ProgramWindow {
  Process process;
  HWND form = nullptr;
  std::vector<HWND> controls;

  ProgramWindow(const std::string& exe, const std::string& arguments);
  HWND operator[](int i) const { return controls.at(static_cast<std::size_t>(i)); }
  void Click(int button) const;
  // The program's message box once it shows; null after the time.
  HWND WaitBox(std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // Clicks `button`, which opens the system's folder picker, and there types `folder` as the
  // name and presses OK, or, for an empty one, cancels. The picker's title; empty when none
  // opened.
  std::string PickFolder(int button, const std::string& folder) const;
  // Closes the window; the program's exit code, or -1 when it did not end.
  long CloseAndWait();
};

}  // namespace wine_driver
