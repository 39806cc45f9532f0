#include "tests/wine/ProgramFolder.h"

namespace wine_driver {

using namespace std::chrono_literals;

namespace {

std::string FileName(const std::string& linuxPath) {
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
  SetEnvironmentVariableW(L"PATH", Wide(bin + ";C:\\windows\\system32;C:\\windows").c_str());
}

ProgramWindow::ProgramWindow(const std::string& exe, const std::string& arguments)
    : process(exe, arguments), form(WaitWindow(process.id(), L"NcForm", 30s)) {
  if (form != nullptr) controls = Children(form);
}

void ProgramWindow::Click(int button) const {
  PostMessageW((*this)[button], BM_CLICK, 0, 0);
}

HWND ProgramWindow::WaitBox(std::chrono::milliseconds limit) const {
  HWND box = nullptr;
  WaitFor([&] { return (box = MessageBoxOf(process.id())) != nullptr; }, limit);
  return box;
}

long ProgramWindow::CloseAndWait() {
  PostMessageW(form, WM_CLOSE, 0, 0);
  return process.Wait(20s);
}

}  // namespace wine_driver
