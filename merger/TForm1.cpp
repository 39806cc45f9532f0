#include "merger/TForm1.h"

#include "common/Settings.h"
#include "common/Texts.h"
#include "merger/Form1Layout.h"

namespace merger {

TForm1::TForm1(ui::Application& app, platform::FileSystem& fs, platform::System& system)
    : form_(app.CreateForm(Form1Layout())),
      ListBox1(form_->List("ListBox1")),
      Button1(form_->Find("Button1")),
      edestfolder(form_->Find("edestfolder")),
      Label1(form_->Find("Label1")),
      app_(app),
      fs_(fs),
      system_(system) {
  form_->OnClick("Button1", [this] { Button1Click(); });
  form_->OnActivate([this] { FormActivate(); });
  FormCreate();
}

// The run record of the last planning run, read once for the life of the window.
void TForm1::FormCreate() {
  namespace t = common::texts;
  programdirectory = system_.ProgramDirectory();
  common::Settings settings(fs_, common::SettingsPath(programdirectory));
  targetfolder = settings.ReadText(t::kSectionResult, t::kTargetSourceFolder, "");
  edestfolder.SetText(settings.ReadText(t::kSectionResult, t::kIndexFolder, ""));
  foldernum = settings.ReadInteger(t::kSectionResult, t::kFolderCount, 0);
}

void TForm1::Button1Click() {
  WriteMergeBatch(edestfolder.Text());
}

void TForm1::FormActivate() {
  // Only the first activation starts the unattended run: a failed run's error box, once
  // dismissed, activates the window again.
  if (activated_) return;
  activated_ = true;
  const auto args = system_.Arguments();
  if (args.empty()) return;
  edestfolder.SetText(args[0]);
  app_.ProcessMessages();
  try {
    WriteMergeBatch(edestfolder.Text());
  } catch (...) {
    app_.SetExitCode(1);  // a calling script must not read the failure as success
    throw;
  }
  form_->Close();
}

}  // namespace merger
