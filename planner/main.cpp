#include <exception>
#include <iostream>

#include "common/Texts.h"
#include "planner/TForm1.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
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
  try {
    planner::TForm1 form(*app, platform::RealFileSystem(), platform::RealSystem());
    return app->Run(form.form());
  } catch (const ui::Halt& halt) {
    return halt.exitCode;
  } catch (const std::exception& e) {
    // The settings file exists but cannot be read: there is no window to report in yet.
    app->ShowMessage(e.what());
    return 1;
  }
}
