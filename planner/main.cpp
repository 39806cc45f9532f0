/*
 * Captures the arguments, gives the application its error text, title and usage, then runs the
 * window on the real file system and system services; what RunProgram returns is the exit code.
 */
#include "common/ErrorText.h"
#include "common/Texts.h"
#include "planner/ParcelorWindow.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/RunProgram.h"
#include "ui/Ui.h"

int main(int argc, char** argv) {
  platform::CaptureArguments(argc, argv);
  auto app = ui::CreateApplication();
  app->SetErrorText([](const std::exception& error) { return common::ErrorText(error); });
  app->SetTitle(std::string(common::texts::kParcelorTitle));
  app->SetUsage(std::string(common::texts::kParcelorUsage));
  return ui::RunProgram<planner::ParcelorWindow>(*app, platform::RealFileSystem(),
                                                 platform::RealSystem());
}
