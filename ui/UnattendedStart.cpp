/*
 * Ties an unattended run to its window: the first activation starts it, and its end closes the
 * form.
 */
#include "ui/UnattendedStart.h"

#include <memory>

namespace ui {

void OnFirstActivation(Form& form, std::function<void()> handler) {
  // Shared, because std::function may copy the lambda and every copy must see the same flag.
  auto activated = std::make_shared<bool>(false);
  form.OnActivate([activated, handler = std::move(handler)] {
    if (*activated) return;
    *activated = true;
    handler();
  });
}

void RunUnattended(Application& app, Form& form, const std::function<void()>& run) {
  try {
    run();
  } catch (...) {
    app.SetExitCode(1);
    throw;
  }
  if (UnattendedOutput* output = app.Unattended()) output->Flush();
  form.Close();
}

}  // namespace ui
