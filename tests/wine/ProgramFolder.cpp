#include "tests/wine/ProgramFolder.h"

#include "common/Texts.h"

namespace wine_driver {

using namespace std::chrono_literals;
namespace texts = common::texts;

namespace {

std::string FileName(const std::string& linuxPath) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is kept.
  return linuxPath.substr(linuxPath.rfind('/') + 1);
}

}  // namespace

ProgramFolder::ProgramFolder(const std::vector<std::string>& programs, const StandIns& standIns,
                             const std::string& name)
    : prog(temp.path() + name + "\\"),
      bin(temp.path() + "bin\\"),
      exe(programs.empty() ? "" : prog + FileName(programs.front())) {
  MakeFolder(prog);
  MakeFolder(bin);
  for (const std::string& program : programs) Copy(FromLinux(program), prog + FileName(program));
  for (const std::string& standIn : standIns.beside)
    Copy(FromLinux(STANDIN_EXE), prog + standIn + ".exe");
  for (const std::string& tool : standIns.tools) Copy(FromLinux(STANDIN_EXE), bin + tool + ".exe");
}

void ProgramFolder::PutToolsOnPath() const {
  // Replaces the whole variable for this process; programs started afterwards inherit it.
  SetEnvironmentVariableW(L"PATH", Wide(bin + ";C:\\windows\\system32;C:\\windows").c_str());
}

void Record(const ProgramFolder& s, int groups, const std::string& target,
            const std::string& index) {
  const std::string ini = s.prog + "namazu.ini";
  const std::string section(texts::kSectionResult);
  WritePrivateProfileStringA(section.c_str(), std::string(texts::kFolderCount).c_str(),
                             std::to_string(groups).c_str(), ini.c_str());
  WritePrivateProfileStringA(section.c_str(), std::string(texts::kTargetSourceFolder).c_str(),
                             target.c_str(), ini.c_str());
  WritePrivateProfileStringA(section.c_str(), std::string(texts::kIndexFolder).c_str(),
                             index.c_str(), ini.c_str());
}

ProgramWindow::ProgramWindow(const std::string& exe, const std::string& arguments)
    : process(exe, arguments), form(WaitWindow(process.id(), L"NcForm", 30s)) {
  if (form != nullptr) controls = Children(form);
}

void ProgramWindow::Click(int button) const {
  // Posted, not sent: a sent click would return only after the button's handler, which may be
  // sitting in a modal box that the caller has yet to answer.
  PostMessageW((*this)[button], BM_CLICK, 0, 0);
}

HWND ProgramWindow::WaitBox(std::chrono::milliseconds limit) const {
  HWND box = nullptr;
  WaitFor([&] { return (box = MessageBoxOf(process.id())) != nullptr; }, limit);
  return box;
}

namespace {

// The first visible edit among the window's descendants: the picker's name field, alone under
// Wine, inside a combo box on Windows.
HWND VisibleEdit(HWND parent) {
  for (HWND child : Children(parent)) {
    if (!IsWindowVisible(child)) continue;
    if (ClassOf(child) == "Edit") return child;
    if (HWND inside = VisibleEdit(child)) return inside;
  }
  return nullptr;
}

}  // namespace

std::string ProgramWindow::PickFolder(int button, const std::string& folder) const {
  Click(button);
  HWND picker = WaitBox(20s);
  if (picker == nullptr) return "";
  const std::string title = TextOf(picker);
  HWND name = nullptr;
  WaitFor([&] { return (name = VisibleEdit(picker)) != nullptr; }, 10s);
  if (!folder.empty() && name != nullptr) SetText(name, folder);
  PostMessageW(GetDlgItem(picker, folder.empty() ? IDCANCEL : IDOK), BM_CLICK, 0, 0);
  // WaitBox is also what finds the picker, so a caller's next WaitBox could take one that is still
  // closing for a new box.
  WaitFor([&] { return !IsWindow(picker) || !IsWindowVisible(picker); }, 10s);
  return title;
}

long ProgramWindow::CloseAndWait() {
  PostMessageW(form, WM_CLOSE, 0, 0);
  return process.Wait(20s);
}

}  // namespace wine_driver
