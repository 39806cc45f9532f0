#pragma once

#include <exception>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/Ui.h"
#include "ui/UnattendedOutput.h"

namespace ui {

// Sets the application to run without a user when the command line asks `Window` for that:
// from `Window::kUnattendedArguments` arguments on; a failure is logged in the program directory
// under `Window::kFailureLog`. Counted before any argument is read, so that even an argument
// that cannot be read shows no box.
template <class Window>
void SetUnattendedWhenAsked(Application& app, platform::FileSystem& fs, platform::System& system) {
  if (system.ArgumentCount() < Window::kUnattendedArguments) return;
  app.SetUnattended(std::make_unique<UnattendedOutput>(fs, system, app.Title(),
                                                       std::string(Window::kFailureLog)));
}

// Answers a request for the usage, or creates the program's one window and handles messages
// until it is closed. An error while the window is created has no window to report in, so it
// goes to a plain message box, or, without a user, to the unattended output.
template <class Window>
int RunProgram(Application& app, platform::FileSystem& fs, platform::System& system) {
  try {
    SetUnattendedWhenAsked<Window>(app, fs, system);
    if (platform::AsksForUsage(system.Arguments())) {
      app.ShowUsage();
      return 0;
    }
    Window window(app, fs, system);
    return app.Run(window.form());
  } catch (const Halt& halt) {
    return halt.exitCode;
  } catch (const std::exception& e) {
    app.ShowMessage(app.ErrorText(e));
    return 1;
  }
}

}  // namespace ui
