#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/System.h"
#include "ui/Ui.h"

// Forms kept in memory: no window, the handlers run as the backend is told. The Linux programs
// use it for their unattended runs, and tests use it to drive forms and read what they show.
namespace ui::headless {

class HeadlessForm;

class HeadlessApplication : public Application {
 public:
  // `console` (the Linux programs' standard output and error) gets the usage, and the message
  // boxes and error reports besides the record; tests may leave it out.
  explicit HeadlessApplication(platform::System* console = nullptr) : console_(console) {}

  void SetTitle(const std::string& title) override { title_ = title; }
  const std::string& Title() const override { return title_; }
  void SetUsage(const std::string& usage) override { usage_ = usage; }
  void ShowUsage() override;
  std::unique_ptr<Form> CreateForm(const FormDesc& desc) override;
  void ProcessMessages() override { ++pumped_; }
  // Answers with `folderToPick`, and keeps what it was asked in `pickerCalls`.
  std::optional<std::string> PickFolder(const std::string& title,
                                        const std::string& start) override;
  void SetExitCode(int exitCode) override { exitCode_ = exitCode; }
  // Activates the form once (the unattended start) and returns the exit code. With a usage set
  // (the programs on Linux, which have no window to wait in), a start that leaves the window
  // waiting for a user gives the usage to standard error and exit code 2 instead.
  int Run(Form& mainForm) override;

  // Runs a handler of `form` as the message loop would: an escaping error becomes the error
  // report, or, in a run without a user, is reported there and closes the form with exit code 1.
  void Dispatch(Form& form, const std::function<void()>& handler);

  struct Box {
    std::string title;
    std::string text;
    bool error;
  };
  const std::vector<Box>& Boxes() const { return boxes_; }
  int Pumped() const { return pumped_; }

  // The folder picker as a test sets it: the folder a user would choose (nothing: cancelled).
  std::optional<std::string> folderToPick;
  struct PickerCall {
    std::string title;
    std::string start;
  };
  std::vector<PickerCall> pickerCalls;

 protected:
  void ShowBox(const std::string& text) override;

 private:
  void ToConsole(bool error, const std::string& text);

  platform::System* console_;
  std::string title_;
  std::string usage_;
  std::vector<Box> boxes_;
  int pumped_ = 0;
  int exitCode_ = 0;
};

class HeadlessControl : public Control {
 public:
  explicit HeadlessControl(ControlDesc desc) : desc_(std::move(desc)) {}
  std::string Text() const override { return desc_.text; }
  void SetText(const std::string& text) override { desc_.text = text; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override {
    checked_ = checked && desc_.kind == ControlKind::kCheckBox;
  }
  bool Enabled() const { return enabled_; }
  const ControlDesc& Desc() const { return desc_; }

 private:
  ControlDesc desc_;
  bool enabled_ = true;
  bool checked_ = false;
};

class HeadlessList : public ListBox {
 public:
  void Add(const std::string& line) override { lines_.push_back(line); }
  void Clear() override { lines_.clear(); }
  std::size_t Count() const override { return lines_.size(); }
  std::string Line(std::size_t index) const override { return lines_.at(index); }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

class HeadlessForm : public Form {
 public:
  HeadlessForm(HeadlessApplication& app, const FormDesc& desc);

  Control& Find(std::string_view name) override;
  ListBox& List(std::string_view name) override;
  void OnClick(std::string_view button, std::function<void()> handler) override;
  void OnActivate(std::function<void()> handler) override { activate_ = std::move(handler); }
  void Close() override { closed_ = true; }

  // What a user (or a test) does.
  void Click(std::string_view button);
  void Activate();

  const FormDesc& Desc() const { return desc_; }
  bool Closed() const { return closed_; }
  HeadlessControl& ControlNamed(std::string_view name);
  HeadlessList& ListNamed(std::string_view name);

 private:
  HeadlessApplication& app_;
  FormDesc desc_;
  std::map<std::string, HeadlessControl, std::less<>> controls_;
  std::map<std::string, HeadlessList, std::less<>> lists_;
  std::map<std::string, std::function<void()>, std::less<>> clicks_;
  std::function<void()> activate_;
  bool closed_ = false;
};

}  // namespace ui::headless
