/*
 * Runs forms in memory: handlers are called directly, and message boxes are recorded instead of
 * shown. Click and Activate pass the stored handler to Dispatch, which turns an escaping
 * std::exception into a report. Halt is no std::exception, so it passes through Dispatch to the
 * caller. Run activates the form once and then judges by the closed flag and the recorded boxes
 * whether the program is finished.
 */
#include "ui/headless/Headless.h"

#include <exception>
#include <stdexcept>

namespace ui::headless {

std::unique_ptr<Form> HeadlessApplication::CreateForm(const FormDesc& desc) {
  return std::make_unique<HeadlessForm>(*this, desc);
}

void HeadlessApplication::ShowBox(const std::string& text) {
  boxes_.push_back({title_, text, false});
  ToConsole(true, title_ + ": " + text);
}

std::optional<std::string> HeadlessApplication::PickFolder(const std::string& title,
                                                           const std::string& start) {
  pickerCalls.push_back({title, start});
  return folderToPick;
}

void HeadlessApplication::ShowUsage() {
  ToConsole(false, usage_);
}

void HeadlessApplication::ToConsole(bool error, const std::string& text) {
  // Without a console, boxes stay in the record only and the usage text is dropped.
  if (console_ == nullptr) return;
  if (!error) {
    console_->WriteOut(text + "\n");
    return;
  }
  try {
    console_->WriteErr(text + "\n");
  } catch (const std::exception&) {
    // A report that standard error cannot take has nowhere else to go; the exit code still
    // tells a failed unattended run.
  }
}

void HeadlessApplication::Dispatch(Form& form, const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    const std::string text = ErrorText(e);
    if (ReportUnattended(text)) {
      // Replaces a code set earlier, so a failed run gives 1.
      exitCode_ = 1;
      form.Close();
      return;
    }
    // The default error report: the window stays, the handler is over.
    boxes_.push_back({title_, text, true});
    ToConsole(true, title_ + ": " + text);
  }
}

int HeadlessApplication::Run(Form& mainForm) {
  // Holds for forms made by CreateForm above; the cast itself checks nothing.
  auto& form = static_cast<HeadlessForm&>(mainForm);
  try {
    form.Activate();
  } catch (const Halt& halt) {
    // The program ends, and its window with it.
    form.Close();
    // The code carried by Halt wins over exitCode_.
    return halt.exitCode;
  }
  // No usage set, a closed form or a recorded box each count as finished. Otherwise the form would
  // wait for a user, and the result is 2 whatever exitCode_ holds.
  if (usage_.empty() || form.Closed() || !boxes_.empty()) return exitCode_;
  ToConsole(
      true,
      "The window comes with the Windows build; here the program runs unattended only.\n" + usage_);
  return 2;
}

HeadlessForm::HeadlessForm(HeadlessApplication& app, const FormDesc& desc)
    : app_(app), desc_(desc) {
  for (const ControlDesc& control : desc.controls) {
    // List boxes have a map of their own, so Find throws for a list's name and List for a
    // control's.
    if (control.kind == ControlKind::kListBox)
      lists_.emplace(control.name, HeadlessList());
    else
      controls_.emplace(control.name, HeadlessControl(control));
  }
}

HeadlessControl& HeadlessForm::ControlNamed(std::string_view name) {
  auto it = controls_.find(name);
  if (it == controls_.end()) throw std::logic_error("no control " + std::string(name));
  return it->second;
}

HeadlessList& HeadlessForm::ListNamed(std::string_view name) {
  auto it = lists_.find(name);
  if (it == lists_.end()) throw std::logic_error("no list " + std::string(name));
  return it->second;
}

Control& HeadlessForm::Find(std::string_view name) {
  return ControlNamed(name);
}
ListBox& HeadlessForm::List(std::string_view name) {
  return ListNamed(name);
}

void HeadlessForm::OnClick(std::string_view button, std::function<void()> handler) {
  clicks_[std::string(button)] = std::move(handler);
}

void HeadlessForm::Click(std::string_view button) {
  auto it = clicks_.find(button);
  // A button without a handler, or a disabled one, ignores the click.
  if (it != clicks_.end() && ControlNamed(button).Enabled()) app_.Dispatch(*this, it->second);
}

void HeadlessForm::Activate() {
  app_.Dispatch(*this, activate_);
}

}  // namespace ui::headless
