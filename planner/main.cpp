#include <iostream>

#include "common/Texts.h"
#include "planner/TForm1.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/RunProgram.h"
#include "ui/Ui.h"

int main(int argc, char** argv) {
  platform::CaptureArguments(argc, argv);
  auto app = ui::CreateApplication();
  app->SetTitle(std::string(common::texts::kParcelorTitle));
#ifndef _WIN32
  if (platform::RealSystem().Arguments().size() < 4) {
    std::cerr << "usage: Parcelor SOURCE-FOLDER INDEX-FOLDER FILE-LIMIT SIZE-LIMIT\n"
                 "The window comes with the Windows build; here the plan runs unattended.\n";
    return 2;
  }
#endif
  return ui::RunProgram<planner::TForm1>(*app, platform::RealFileSystem(), platform::RealSystem());
}
