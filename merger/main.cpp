#include <iostream>

#include "common/Texts.h"
#include "merger/TForm1.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/RunProgram.h"
#include "ui/Ui.h"

int main(int argc, char** argv) {
  platform::CaptureArguments(argc, argv);
  auto app = ui::CreateApplication();
  app->SetTitle(std::string(common::texts::kFuselorTitle));
#ifndef _WIN32
  if (platform::RealSystem().Arguments().empty()) {
    std::cerr << "usage: Fuselor INDEX-FOLDER\n"
                 "The window comes with the Windows build; here the merge script is written "
                 "unattended.\n";
    return 2;
  }
#endif
  return ui::RunProgram<merger::TForm1>(*app, platform::RealFileSystem(), platform::RealSystem());
}
