#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/UnattendedOutput.h"

// The small window toolkit of the programs. A form is described as data; a backend builds it
// (real Windows controls, or in memory on Linux and in tests). Texts are code page 932.
namespace ui {

// kStatus: a line of text that keeps its designed size whatever it says; a text too long for it
// is shortened in the middle, so its start and its last part show.
enum class ControlKind { kButton, kListBox, kEdit, kLabel, kStatus, kCheckBox };

// Places and sizes are pixels at 96 DPI; a backend on a screen of another DPI scales them. A
// label's width and height are its designed size: a backend that can measure text makes the
// label exactly as large as its text in the form's font, as a designer's auto-sized label, and
// moves the controls after it on its row where that text needs more room than designed.
struct ControlDesc {
  std::string name;
  ControlKind kind = ControlKind::kLabel;
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;
  int tabOrder = -1;   // -1: not a tab stop
  int itemHeight = 0;  // list boxes
};

// The window's designed place and outer size, at 96 DPI like its controls. A backend opens it
// there when that lies inside the screen's work area, and moves it inside otherwise.
struct FormDesc {
  std::string caption;
  int left = 0, top = 0, width = 0, height = 0;
  std::string fontName;
  int fontHeight = 0;
  std::vector<ControlDesc> controls;
};

// An edit, label, button or check box.
class Control {
 public:
  virtual ~Control() = default;
  // Throws platform::Error when code page 932 cannot hold the text exactly.
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // A check box's mark; other controls have none.
  virtual bool Checked() const { return false; }
  virtual void SetChecked(bool /*checked*/) {}
};

class ListBox {
 public:
  virtual ~ListBox() = default;
  virtual void Add(const std::string& line) = 0;
  // Adds the lines in order as one update: the list is drawn once, after the last.
  virtual void AddLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Add(line);
  }
  virtual void Clear() = 0;
  virtual std::size_t Count() const = 0;
  virtual std::string Line(std::size_t index) const = 0;
};

class Form {
 public:
  virtual ~Form() = default;
  virtual Control& Find(std::string_view name) = 0;
  virtual ListBox& List(std::string_view name) = 0;
  virtual void OnClick(std::string_view button, std::function<void()> handler) = 0;
  // Every time the window becomes the active window.
  virtual void OnActivate(std::function<void()> handler) = 0;
  // Closing the main form ends the message loop.
  virtual void Close() = 0;
};

// Ends the program with an exit code once it reaches the message loop's owner.
struct Halt {
  int exitCode;
};

class Application {
 public:
  virtual ~Application() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual const std::string& Title() const = 0;
  // The program's usage: its command lines and exit codes.
  virtual void SetUsage(const std::string& usage) = 0;
  // Answers a user who asked for the usage: a message box on Windows, standard output elsewhere.
  virtual void ShowUsage() = 0;
  virtual std::unique_ptr<Form> CreateForm(const FormDesc& desc) = 0;
  // Lets pending window messages be handled.
  virtual void ProcessMessages() = 0;
  // The system's folder picker, titled `title`, opened at `start` when that names a folder: the
  // folder the user chose, or nothing when the user cancelled. Throws platform::Error when code
  // page 932 cannot hold the chosen folder exactly.
  virtual std::optional<std::string> PickFolder(const std::string& title,
                                                const std::string& start) = 0;
  // The plain message box with one OK button, titled with the application title; in a run
  // without a user, a report of the unattended output instead.
  void ShowMessage(const std::string& text) {
    if (!ReportUnattended(text)) ShowBox(text);
  }
  // Ends the program with `exitCode`; throws ui::Halt to unwind to the message loop.
  [[noreturn]] void Terminate(int exitCode) { throw Halt{exitCode}; }
  // The exit code that closing the main window gives (0 unless set).
  virtual void SetExitCode(int exitCode) = 0;
  // Shows the form and handles messages until it is closed; returns the exit code.
  virtual int Run(Form& mainForm) = 0;

  // From here on the program runs without a user, and nothing waits for a click: message boxes
  // and error reports go to `output`, and an error that ends a handler ends the program with
  // exit code 1, its window closed.
  void SetUnattended(std::unique_ptr<UnattendedOutput> output) { unattended_ = std::move(output); }
  // The output of a run without a user; null while a user may be at the window.
  UnattendedOutput* Unattended() const { return unattended_.get(); }

  // How a failure that ends a handler is told: the program's words for it (by default, what the
  // exception says).
  void SetErrorText(std::function<std::string(const std::exception&)> text) {
    errorText_ = std::move(text);
  }
  std::string ErrorText(const std::exception& error) const {
    return errorText_ ? errorText_(error) : std::string(error.what());
  }

 protected:
  virtual void ShowBox(const std::string& text) = 0;
  // In a run without a user, reports `text` and returns true.
  bool ReportUnattended(const std::string& text) {
    if (!unattended_) return false;
    unattended_->Report(text);
    return true;
  }

 private:
  std::unique_ptr<UnattendedOutput> unattended_;
  std::function<std::string(const std::exception&)> errorText_;
};

// The backend of this build: real windows on Windows, the headless one elsewhere.
std::unique_ptr<Application> CreateApplication();

}  // namespace ui
