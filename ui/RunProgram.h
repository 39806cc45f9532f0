#pragma once

#include <exception>

#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/Ui.h"

namespace ui {

// Answers a request for the usage, or creates the program's one window and handles messages
// until it is closed. An error while the window is created has no window to report in, so it
// goes to a plain message box.
template <class Window>
int RunProgram(Application& app, platform::FileSystem& fs, platform::System& system) {
  try {
    if (platform::AsksForUsage(system.Arguments())) {
      app.ShowUsage();
      return 0;
    }
    Window window(app, fs, system);
    return app.Run(window.form());
  } catch (const Halt& halt) {
    return halt.exitCode;
  } catch (const std::exception& e) {
    app.ShowMessage(e.what());
    return 1;
  }
}

}  // namespace ui
