#include "ui/win32/Win32Ui.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/win32/Encoding.h"
#include "resources/ResourceIds.h"
#include "ui/LabelRoom.h"
#include "ui/win32/FolderPicker.h"
#include "ui/win32/Metrics.h"

namespace ui::win32 {

namespace {

using platform::win32::FromWide;
using platform::win32::ToWide;

constexpr wchar_t kApplicationClass[] = L"NcApplication";
constexpr wchar_t kFormClass[] = L"NcForm";
// The activation handler runs from the queue, once the system has finished activating.
constexpr UINT kActivated = WM_APP + 1;
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which dialog keys send
// The least room between a label's text and the control after it, at 96 DPI, when a font wider
// than designed moves that control.
constexpr int kLabelGap = 6;

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

// The program's own icon at the system's size for `sizeMetric`, or the system's plain
// application icon for a program built without one.
HICON ProgramIcon(int sizeMetric) {
  const int size = GetSystemMetrics(sizeMetric);
  auto icon = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(NC_PROGRAM_ICON),
                                            IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(Instance(), name, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = Instance();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = ProgramIcon(SM_CXICON);
  windowClass.hIconSm = ProgramIcon(SM_CXSMICON);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = name;
  if (!RegisterClassExW(&windowClass)) throw std::runtime_error("RegisterClassExW failed");
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

struct Kind {
  const wchar_t* windowClass;
  DWORD style;
  DWORD exStyle;
};

Kind KindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton:
      return {L"BUTTON", BS_PUSHBUTTON, 0};
    case ControlKind::kCheckBox:
      return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case ControlKind::kListBox:
      // Not sorted; the designed height stays instead of being rounded to whole lines.
      return {L"LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
    case ControlKind::kEdit:
      return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::kStatus:
      // One line at its designed size: the middle of a long path gives way to an ellipsis.
      return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS, 0};
    case ControlKind::kLabel:
      break;
  }
  // One line, as wide as its text: never wrapped into a second line that would not show.
  return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
}

// The label's size becomes that of its text, as a form designer's auto-sized label; its place
// stays.
void FitToText(HWND label) {
  const SIZE extent = TextExtent(label, WindowText(label));
  SetWindowPos(label, nullptr, 0, 0, extent.cx, extent.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The designed font at `dpi`. A font height given as a positive pixel count is the character
// height.
HFONT CreateFormFont(const FormDesc& desc, int dpi) {
  HFONT font =
      CreateFontW(-ScaleToDpi(desc.fontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                  SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, ToWide(desc.fontName).c_str());
  if (font == nullptr) throw std::runtime_error("CreateFontW failed: " + desc.fontName);
  return font;
}

}  // namespace

// --- application -------------------------------------------------------------------------

Win32Application::Win32Application() {
  // The standard controls of common controls 6, which the manifest asks for: drawn in the
  // system's visual style.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterWindowClass(kApplicationClass, WindowProc);
  // Like the task-bar window of the classic toolkits: visible but of no size, so the task bar
  // shows the application title while the forms it owns carry their captions.
  window_ = CreateWindowExW(0, kApplicationClass, L"",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                            nullptr, nullptr, Instance(), this);
  if (window_ == nullptr) throw std::runtime_error("CreateWindowExW failed");
}

Win32Application::~Win32Application() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void Win32Application::SetTitle(const std::string& title) {
  title_ = title;
  SetWindowTextW(window_, ToWide(title).c_str());
  ShowWindow(window_, SW_SHOWNOACTIVATE);
}

std::unique_ptr<Form> Win32Application::CreateForm(const FormDesc& desc) {
  return std::make_unique<Win32Form>(*this, desc);
}

bool Win32Application::Translate(MSG& msg) {
  if (mainForm_ != nullptr && IsDialogMessageW(mainForm_->Handle(), &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

void Win32Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The loop that owns the program must see it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Translate(msg);
  }
}

std::optional<std::string> Win32Application::PickFolder(const std::string& title,
                                                        const std::string& start) {
  HWND owner = mainForm_ != nullptr ? mainForm_->Handle() : nullptr;
  const std::optional<std::wstring> folder = win32::PickFolder(owner, ToWide(title), ToWide(start));
  if (!folder) return std::nullopt;
  // The folder goes into scripts and the settings file: exactly, or not at all.
  return platform::win32::FromWideExact(*folder);
}

void Win32Application::ShowBox(const std::string& text) {
  HWND owner = mainForm_ != nullptr ? mainForm_->Handle() : nullptr;
  MessageBoxW(owner, ToWide(text).c_str(), ToWide(title_).c_str(), MB_OK);
}

void Win32Application::ShowUsage() {
  MessageBoxW(nullptr, ToWide(usage_).c_str(), ToWide(title_).c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32Application::ReportError(const std::string& text) {
  HWND owner = mainForm_ != nullptr ? mainForm_->Handle() : nullptr;
  MessageBoxW(owner, ToWide(text).c_str(), ToWide(title_).c_str(), MB_OK | MB_ICONERROR);
}

void Win32Application::Dispatch(const std::function<void()>& handler) {
  if (!handler) return;
  ++depth_;
  try {
    handler();
  } catch (const Halt& halt) {
    End(halt.exitCode);
  } catch (const std::exception& e) {
    if (ReportUnattended(ErrorText(e))) {
      End(1);
    } else {
      try {
        ReportError(ErrorText(e));
      } catch (...) {
      }
    }
  } catch (...) {
    if (ReportUnattended("unknown error")) {
      End(1);
    } else {
      try {
        ReportError("unknown error");
      } catch (...) {
      }
    }
  }
  --depth_;
  if (depth_ == 0 && mainForm_ != nullptr) mainForm_->FinishPendingClose();
}

void Win32Application::End(int exitCode) {
  exitCode_ = exitCode;
  if (mainForm_ != nullptr) mainForm_->Close();
  PostQuitMessage(exitCode_);
}

int Win32Application::Run(Form& mainForm) {
  mainForm_ = &static_cast<Win32Form&>(mainForm);
  mainForm_->Show();
  MSG msg;
  while (true) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    Translate(msg);
  }
  mainForm_ = nullptr;
  return exitCode_;
}

void Win32Application::FormDestroyed(Win32Form& form) {
  if (&form != mainForm_) return;
  PostQuitMessage(exitCode_);
}

LRESULT CALLBACK Win32Application::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* app = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (app != nullptr && app->mainForm_ != nullptr) {
    switch (message) {
      case WM_ACTIVATE:
        // Activated from the task bar: the main form takes over.
        if (LOWORD(wParam) != WA_INACTIVE) {
          HWND popup = GetLastActivePopup(app->mainForm_->Handle());
          PostMessageW(window, WM_APP, 0, reinterpret_cast<LPARAM>(popup));
        }
        return 0;
      case WM_APP:
        SetForegroundWindow(reinterpret_cast<HWND>(lParam));
        return 0;
      case WM_CLOSE:
        app->mainForm_->Close();
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// --- controls ----------------------------------------------------------------------------

std::string Win32Control::Text() const {
  // What the user typed goes into paths and the settings file: exactly, or not at all.
  return platform::win32::FromWideExact(WindowText(window_));
}

void Win32Control::SetText(const std::string& text) {
  SetWindowTextW(window_, ToWide(text).c_str());
  if (!resized_) return;
  FitToText(window_);
  resized_();
}

void Win32Control::SetEnabled(bool enabled) {
  EnableWindow(window_, enabled ? TRUE : FALSE);
}

bool Win32Control::Checked() const {
  return SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Control::SetChecked(bool checked) {
  SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32List::Add(const std::string& line) {
  SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(line).c_str()));
}

void Win32List::AddLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  // One redraw for the burst instead of one per line.
  const auto first = static_cast<WPARAM>(Count());
  SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
  for (const std::string& line : lines) Add(line);
  // Turning drawing back on brings the scroll bar up to date.
  SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
  // Only new lines in sight are drawn: once the list is longer than its window, most bursts
  // change nothing but the scroll bar. They are drawn here, so the burst's cost is all here.
  RECT client{};
  RECT line{};
  GetClientRect(window_, &client);
  if (SendMessageW(window_, LB_GETITEMRECT, first, reinterpret_cast<LPARAM>(&line)) != LB_ERR &&
      line.top < client.bottom) {
    client.top = line.top;
    InvalidateRect(window_, &client, TRUE);
  }
  UpdateWindow(window_);
}

void Win32List::Clear() {
  SendMessageW(window_, LB_RESETCONTENT, 0, 0);
}

std::size_t Win32List::Count() const {
  const LRESULT count = SendMessageW(window_, LB_GETCOUNT, 0, 0);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::string Win32List::Line(std::size_t index) const {
  const auto i = static_cast<WPARAM>(index);
  const LRESULT length = SendMessageW(window_, LB_GETTEXTLEN, i, 0);
  if (length == LB_ERR) throw std::out_of_range("list line " + std::to_string(index));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(window_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return FromWide(text);
}

// --- form --------------------------------------------------------------------------------

Win32Form::Win32Form(Win32Application& app, const FormDesc& desc) : app_(app), desc_(desc) {
  RegisterWindowClass(kFormClass, WindowProc);
  // Made at the designed place for the system's DPI, hidden; placed for its monitor below.
  const int systemDpi = SystemDpi();
  window_ = CreateWindowExW(0, kFormClass, ToWide(desc_.caption).c_str(), WS_OVERLAPPEDWINDOW,
                            ScaleToDpi(desc_.left, systemDpi), ScaleToDpi(desc_.top, systemDpi),
                            ScaleToDpi(desc_.width, systemDpi), ScaleToDpi(desc_.height, systemDpi),
                            app.Handle(), nullptr, Instance(), this);
  if (window_ == nullptr) throw std::runtime_error("CreateWindowExW failed");

  // Tab stops follow the order of creation: tab stops first, by their tab order.
  std::vector<std::size_t> order(desc_.controls.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int ta = desc_.controls[a].tabOrder, tb = desc_.controls[b].tabOrder;
    return (ta >= 0 && tb >= 0) ? ta < tb : (ta >= 0 && tb < 0);
  });
  for (std::size_t i : order) {
    const ControlDesc& control = desc_.controls[i];
    const Kind kind = KindOf(control.kind);
    const int id = kFirstControlId + static_cast<int>(i);
    DWORD style = WS_CHILD | WS_VISIBLE | kind.style;
    if (control.tabOrder >= 0) style |= WS_TABSTOP;
    HWND child = CreateWindowExW(
        kind.exStyle, kind.windowClass, ToWide(control.text).c_str(), style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (child == nullptr) throw std::runtime_error("CreateWindowExW failed: " + control.name);
    children_.push_back({child, &control});
    ids_[control.name] = id;
    if (control.kind == ControlKind::kListBox) {
      lists_[control.name] = std::make_unique<Win32List>(child);
    } else {
      std::function<void()> resized;
      if (control.kind == ControlKind::kLabel) resized = [this] { LabelResized(); };
      controls_[control.name] = std::make_unique<Win32Control>(child, std::move(resized));
    }
    if (focus_ == nullptr && control.tabOrder >= 0) focus_ = child;
  }
  LayOut(WindowDpi(window_));
  PlaceOnScreen();
}

void Win32Form::LayOut(int dpi) {
  HFONT font = CreateFormFont(desc_, dpi);
  for (const Child& child : children_) {
    const ControlDesc& control = *child.desc;
    SendMessageW(child.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowPos(child.window, nullptr, ScaleToDpi(control.left, dpi), ScaleToDpi(control.top, dpi),
                 ScaleToDpi(control.width, dpi), ScaleToDpi(control.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (control.kind == ControlKind::kLabel) FitToText(child.window);
    if (control.kind == ControlKind::kListBox && control.itemHeight > 0)
      SendMessageW(child.window, LB_SETITEMHEIGHT, 0,
                   static_cast<LPARAM>(ScaleToDpi(control.itemHeight, dpi)));
  }
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
  dpi_ = dpi;
  ArrangeRows();
}

void Win32Form::ArrangeRows() {
  std::vector<LaidOut> controls;
  for (const Child& child : children_) {
    const ControlDesc& control = *child.desc;
    LaidOut laidOut{{ScaleToDpi(control.left, dpi_), ScaleToDpi(control.top, dpi_),
                     ScaleToDpi(control.width, dpi_), ScaleToDpi(control.height, dpi_)},
                    control.kind == ControlKind::kLabel};
    if (laidOut.label) {
      RECT text{};
      GetWindowRect(child.window, &text);
      laidOut.rect.width = text.right - text.left;
      laidOut.rect.height = text.bottom - text.top;
    }
    controls.push_back(laidOut);
  }
  growth_ = MakeRoomForLabels(controls, ScaleToDpi(kLabelGap, dpi_));
  for (std::size_t i = 0; i < children_.size(); ++i) {
    SetWindowPos(children_[i].window, nullptr, controls[i].rect.left, controls[i].rect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Form::LabelResized() {
  const int before = Width();
  ArrangeRows();
  if (Width() == before) return;
  RECT frame{};
  GetWindowRect(window_, &frame);
  SetWindowPos(window_, nullptr, 0, 0, Width(), frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Win32Form::Width() const {
  return ScaleToDpi(desc_.width, dpi_) + growth_;
}

void Win32Form::PlaceOnScreen() {
  const ScreenRect designed{ScaleToDpi(desc_.left, dpi_), ScaleToDpi(desc_.top, dpi_), Width(),
                            ScaleToDpi(desc_.height, dpi_)};
  const ScreenRect place = PlaceInWorkArea(designed, WorkAreaNear(designed));
  SetWindowPos(window_, nullptr, place.left, place.top, place.width, place.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32Form::~Win32Form() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

Control& Win32Form::Find(std::string_view name) {
  auto it = controls_.find(name);
  if (it == controls_.end()) throw std::logic_error("no control " + std::string(name));
  return *it->second;
}

ListBox& Win32Form::List(std::string_view name) {
  auto it = lists_.find(name);
  if (it == lists_.end()) throw std::logic_error("no list " + std::string(name));
  return *it->second;
}

HWND Win32Form::ControlHandle(std::string_view name) const {
  auto id = ids_.find(name);
  return id == ids_.end() ? nullptr : GetDlgItem(window_, id->second);
}

void Win32Form::OnClick(std::string_view button, std::function<void()> handler) {
  auto id = ids_.find(button);
  if (id == ids_.end()) throw std::logic_error("no button " + std::string(button));
  clicks_[id->second] = std::move(handler);
}

void Win32Form::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void Win32Form::Close() {
  // A handler that is still running keeps the window (and the texts it reads) until it ends.
  if (app_.Busy()) {
    closePending_ = true;
    ShowWindow(window_, SW_HIDE);
    return;
  }
  CloseNow();
}

void Win32Form::FinishPendingClose() {
  if (closePending_) CloseNow();
}

void Win32Form::CloseNow() {
  closePending_ = false;
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT Win32Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A disabled button clicks nothing, even when told to by a message.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0 &&
          IsWindowEnabled(reinterpret_cast<HWND>(lParam))) {
        auto click = clicks_.find(static_cast<int>(LOWORD(wParam)));
        if (click != clicks_.end()) app_.Dispatch(click->second);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else {
        if (focus_ != nullptr) SetFocus(focus_);
        PostMessageW(window_, kActivated, 0, 0);
      }
      return 0;
    case kActivated:
      app_.Dispatch(activate_);
      return 0;
    case WM_GETMINMAXINFO: {
      // The system keeps a window within the screen's size; this one keeps its designed size
      // on a smaller screen too.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const int dpi = dpi_ > 0 ? dpi_ : SystemDpi();
      limits->ptMaxTrackSize.x =
          std::max<LONG>(limits->ptMaxTrackSize.x, ScaleToDpi(desc_.width, dpi) + growth_);
      limits->ptMaxTrackSize.y =
          std::max<LONG>(limits->ptMaxTrackSize.y, ScaleToDpi(desc_.height, dpi));
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI, or that monitor's scale changed: the system
      // suggests the place and size there.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      LayOut(HIWORD(wParam));
      // The labels may need other room at this DPI.
      const int width = std::max<int>(suggested->right - suggested->left, Width());
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, width,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      app_.FormDestroyed(*this);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* created = static_cast<Win32Form*>(create->lpCreateParams);
    created->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No C++ exception may cross back into the system.
  try {
    return form->OnMessage(message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

}  // namespace ui::win32

namespace ui {

std::unique_ptr<Application> CreateApplication() {
  return std::make_unique<win32::Win32Application>();
}

}  // namespace ui
