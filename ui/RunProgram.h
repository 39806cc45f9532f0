#pragma once

#include <exception>

#include "ui/Ui.h"

namespace ui {

// Creates the program's one window and handles messages until it is closed. An error while the
// window is created has no window to report in, so it goes to a plain message box.
template <class Window, class... Services>
int RunProgram(Application& app, Services&... services) {
  try {
    Window window(app, services...);
    return app.Run(window.form());
  } catch (const Halt& halt) {
    return halt.exitCode;
  } catch (const std::exception& e) {
    app.ShowMessage(e.what());
    return 1;
  }
}

}  // namespace ui
