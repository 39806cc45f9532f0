#pragma once

#include <functional>

#include "ui/Ui.h"

// The unattended start of the windowed programs, which run from their command line when the
// window first becomes active.
namespace ui {

// Calls `handler` on the first activation of `form` only: a failed run's error box, once
// dismissed, activates the window again, and that must not start the run once more.
void OnFirstActivation(Form& form, std::function<void()> handler);

// Runs `run`, then hands the last lines to the unattended output and closes the window, which
// ends the program. A failed run sets exit code 1, so that a calling script does not read the
// failure as success; its error goes on to the error report, which without a user ends the
// program too.
void RunUnattended(Application& app, Form& form, const std::function<void()>& run);

}  // namespace ui
