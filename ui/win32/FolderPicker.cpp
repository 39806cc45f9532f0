#include "ui/win32/FolderPicker.h"

#include <shobjidl.h>

#include <memory>

#include "platform/Error.h"
#include "platform/win32/Encoding.h"

namespace ui::win32 {

namespace {

struct Release {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComPointer = std::unique_ptr<Interface, Release>;

// The dialog lives in COM; the window's thread joins it for as long as the dialog is open.
class ComScope {
 public:
  ComScope()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;  // RPC_E_CHANGED_MODE: the thread was in COM already, which will do
};

void Check(HRESULT result, const char* what) {
  if (FAILED(result))
    throw platform::Error(platform::win32::SystemMessage(static_cast<unsigned long>(result)), what);
}

}  // namespace

std::optional<std::wstring> PickFolder(HWND owner, const std::wstring& title,
                                       const std::wstring& start) {
  ComScope com;
  IFileOpenDialog* made = nullptr;
  Check(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made)),
        "IFileOpenDialog");
  const ComPointer<IFileOpenDialog> dialog(made);
  FILEOPENDIALOGOPTIONS options = 0;
  Check(dialog->GetOptions(&options), "IFileOpenDialog");
  Check(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST),
        "IFileOpenDialog");
  dialog->SetTitle(title.c_str());
  // A start that names no folder leaves the dialog where the system opens it.
  IShellItem* folder = nullptr;
  if (!start.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
    const ComPointer<IShellItem> owned(folder);
    dialog->SetFolder(folder);
  }
  const HRESULT shown = dialog->Show(owner);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  Check(shown, "IFileOpenDialog");
  IShellItem* chosen = nullptr;
  Check(dialog->GetResult(&chosen), "IFileOpenDialog");
  const ComPointer<IShellItem> result(chosen);
  PWSTR path = nullptr;
  Check(result->GetDisplayName(SIGDN_FILESYSPATH, &path), "IFileOpenDialog");
  std::wstring picked(path);
  CoTaskMemFree(path);
  return picked;
}

}  // namespace ui::win32
