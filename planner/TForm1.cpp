#include "planner/TForm1.h"

#include "common/Settings.h"
#include "common/Texts.h"
#include "planner/Form1Layout.h"

namespace planner {

TForm1::TForm1(ui::Application& app, platform::FileSystem& fs, platform::System& system)
    : form_(app.CreateForm(Form1Layout())),
      Button1(form_->Find("Button1")),
      ListBox1(form_->List("ListBox1")),
      esrcfolder(form_->Find("esrcfolder")),
      Label1(form_->Find("Label1")),
      Label2(form_->Find("Label2")),
      edestfolder(form_->Find("edestfolder")),
      Label3(form_->Find("Label3")),
      elimitfilenum(form_->Find("elimitfilenum")),
      Label4(form_->Find("Label4")),
      elimitfilesiz(form_->Find("elimitfilesiz")),
      app_(app),
      fs_(fs),
      system_(system) {
  form_->OnClick("Button1", [this] { Button1Click(); });
  form_->OnActivate([this] { FormActivate(); });
  FormCreate();
}

void TForm1::FormCreate() {
  programdirectory = system_.ProgramDirectory();
  {
    namespace t = common::texts;
    common::Settings settings(fs_, common::SettingsPath(programdirectory));
    esrcfolder.SetText(settings.ReadText(t::kSectionFileNames, t::kTargetSourceFolder, ""));
    edestfolder.SetText(settings.ReadText(t::kSectionFileNames, t::kIndexFolder, ""));
    elimitfilenum.SetText(settings.ReadText(t::kSectionLimits, t::kLimitFileCount, "1000"));
    elimitfilesiz.SetText(settings.ReadText(t::kSectionLimits, t::kLimitFolderSize, "100000000"));
  }
  const auto args = system_.Arguments();
  if (args.size() > 3) {
    esrcfolder.SetText(args[0]);
    edestfolder.SetText(args[1]);
    elimitfilenum.SetText(args[2]);
    elimitfilesiz.SetText(args[3]);
  }
  app_.ProcessMessages();
}

void TForm1::FormActivate() {
  // Only the first activation starts the unattended run: a failed run's error box, once
  // dismissed, activates the window again.
  if (activated_) return;
  activated_ = true;
  if (system_.Arguments().size() <= 3) return;
  try {
    RunPlanner(esrcfolder.Text(), edestfolder.Text(), elimitfilenum.Text(), elimitfilesiz.Text());
  } catch (...) {
    app_.SetExitCode(1);  // a calling script must not read the failure as success
    throw;
  }
  form_->Close();
}

void TForm1::Button1Click() {
  // The walk lets messages through; a second click must not reset the run under the first.
  Button1.SetEnabled(false);
  struct Enable {
    ui::Control& button;
    ~Enable() { button.SetEnabled(true); }
  } enable{Button1};
  RunPlanner(esrcfolder.Text(), edestfolder.Text(), elimitfilenum.Text(), elimitfilesiz.Text());
  app_.ShowMessage(std::string(common::texts::kFinished));
}

}  // namespace planner
