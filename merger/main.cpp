/*
 * Runs the merge window as a program: it captures the command line, gives the application its
 * error text, title and usage text, then returns what RunProgram returns as the exit code.
 */
#include "common/ErrorText.h"
#include "common/Texts.h"
#include "merger/FuselorWindow.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/RunProgram.h"
#include "ui/Ui.h"

int main(int argc, char** argv) {
  platform::CaptureArguments(argc, argv);
  auto app = ui::CreateApplication();
  app->SetErrorText([](const std::exception& error) { return common::ErrorText(error); });
  app->SetTitle(std::string(common::texts::kFuselorTitle));
  app->SetUsage(std::string(common::texts::kFuselorUsage));
  return ui::RunProgram<merger::FuselorWindow>(*app, platform::RealFileSystem(),
                                               platform::RealSystem());
}
