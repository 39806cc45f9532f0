#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Ui.h"

// Forms built from their description as real Windows controls. Texts cross into Windows as
// UTF-16 converted from code page 932, through the wide functions only.
namespace ui::win32 {

class Win32Form;

class Win32Application : public Application {
 public:
  Win32Application();
  ~Win32Application() override;
  Win32Application(const Win32Application&) = delete;
  Win32Application& operator=(const Win32Application&) = delete;

  void SetTitle(const std::string& title) override;
  const std::string& Title() const override { return title_; }
  void SetUsage(const std::string& usage) override { usage_ = usage; }
  void ShowUsage() override;
  std::unique_ptr<Form> CreateForm(const FormDesc& desc) override;
  void ProcessMessages() override;
  std::optional<std::string> PickFolder(const std::string& title,
                                        const std::string& start) override;
  void SetExitCode(int exitCode) override { exitCode_ = exitCode; }
  int Run(Form& mainForm) override;

  // Runs an event handler. Nothing escapes: an error becomes the default error report (the
  // window stays), ui::Halt ends the program with its exit code. In a run without a user, an
  // error is reported there and ends the program with exit code 1.
  void Dispatch(const std::function<void()>& handler);
  // The default error report: a message box with the error's text, titled with the title.
  void ReportError(const std::string& text);

  // The hidden-size window that holds the title for the task bar and owns the forms.
  HWND Handle() const { return window_; }
  bool Busy() const { return depth_ > 0; }
  void FormDestroyed(Win32Form& form);

 protected:
  void ShowBox(const std::string& text) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool Translate(MSG& msg);
  // Closes the main form and leaves the message loop with `exitCode`.
  void End(int exitCode);

  std::string title_;
  std::string usage_;
  HWND window_ = nullptr;
  Win32Form* mainForm_ = nullptr;
  int exitCode_ = 0;
  int depth_ = 0;  // handlers running, nested through message pumps
};

class Win32Control : public Control {
 public:
  // A label takes the size of its text whenever the text changes, and then calls `resized`.
  Win32Control(HWND window, std::function<void()> resized = {})
      : window_(window), resized_(std::move(resized)) {}
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetEnabled(bool enabled) override;
  bool Checked() const override;
  void SetChecked(bool checked) override;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
  std::function<void()> resized_;  // set for labels only
};

class Win32List : public ListBox {
 public:
  explicit Win32List(HWND window) : window_(window) {}
  void Add(const std::string& line) override;
  void AddLines(const std::vector<std::string>& lines) override;
  void Clear() override;
  std::size_t Count() const override;
  std::string Line(std::size_t index) const override;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

// A form laid out from its description, which is drawn at 96 pixels per inch: places, sizes,
// the font and the list lines scale with the DPI of the monitor the window is on, and follow
// it to a monitor of another DPI. Labels take the size of their text in the font in use.
class Win32Form : public Form {
 public:
  Win32Form(Win32Application& app, const FormDesc& desc);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  Control& Find(std::string_view name) override;
  ListBox& List(std::string_view name) override;
  void OnClick(std::string_view button, std::function<void()> handler) override;
  void OnActivate(std::function<void()> handler) override { activate_ = std::move(handler); }
  void Close() override;

  HWND Handle() const { return window_; }
  // The control's window, for tests.
  HWND ControlHandle(std::string_view name) const;
  void Show();
  // Destroys the window if a close was asked for while a handler ran.
  void FinishPendingClose();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CloseNow();
  // Places, sizes, font and list lines for `dpi`.
  void LayOut(int dpi);
  // The designed places at the form's DPI, moved where a label's text needs more room (see
  // MakeRoomForLabels); the form grows by what the controls then need.
  void ArrangeRows();
  // A label took the size of a new text: the rows again, and the window's width with them.
  void LabelResized();
  // The window's outer width: the designed one at the form's DPI, and what the labels need.
  int Width() const;
  // The designed place and size at the window's DPI, moved into the monitor's work area.
  void PlaceOnScreen();

  struct Child {
    HWND window;
    const ControlDesc* desc;
  };

  Win32Application& app_;
  const FormDesc desc_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 0;
  int growth_ = 0;               // pixels the window is wider than designed, for labels' room
  std::vector<Child> children_;  // in the order of creation
  HWND focus_ = nullptr;         // the control to give the focus back to on activation
  std::map<std::string, std::unique_ptr<Win32Control>, std::less<>> controls_;
  std::map<std::string, std::unique_ptr<Win32List>, std::less<>> lists_;
  std::map<int, std::function<void()>> clicks_;  // by control id
  std::map<std::string, int, std::less<>> ids_;
  std::function<void()> activate_;
  bool closePending_ = false;
};

}  // namespace ui::win32
