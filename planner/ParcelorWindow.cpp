#include "planner/ParcelorWindow.h"

#include "common/Texts.h"
#include "planner/ParcelorLayout.h"
#include "planner/RunPlanner.h"
#include "ui/UnattendedStart.h"

namespace planner {

ParcelorWindow::ParcelorWindow(ui::Application& app, platform::FileSystem& fs,
                               platform::System& system)
    : form_(app.CreateForm(ParcelorLayout())),
      runButton(form_->Find("runButton")),
      planList(form_->List("planList")),
      sourceFolderEdit(form_->Find("sourceFolderEdit")),
      indexFolderEdit(form_->Find("indexFolderEdit")),
      fileLimitEdit(form_->Find("fileLimitEdit")),
      sizeLimitEdit(form_->Find("sizeLimitEdit")),
      app_(app),
      fs_(fs),
      programDirectory_(system.ProgramDirectory()),
      feed_(app, planList) {
  ShowTexts(common::ReadPlannerTexts(fs_, programDirectory_));
  // Four arguments or more run the plan unattended; fewer are ignored.
  const auto args = system.Arguments();
  const bool unattended = args.size() > 3;
  if (unattended) ShowTexts({args[0], args[1], args[2], args[3]});
  app_.ProcessMessages();

  form_->OnClick("runButton", [this] { OnRunClick(); });
  ui::OnFirstActivation(*form_, [this, unattended] {
    if (unattended) ui::RunUnattended(app_, *form_, [this] { Run(); });
  });
}

void ParcelorWindow::OnRunClick() {
  // The walk lets messages through; a second click must not start a run inside the first.
  runButton.SetEnabled(false);
  struct Enable {
    ui::Control& button;
    ~Enable() { button.SetEnabled(true); }
  } enable{runButton};
  Run();
  app_.ShowMessage(std::string(common::texts::kFinished));
}

void ParcelorWindow::Run() {
  Plan plan;
  try {
    plan = RunPlanner(fs_, {Texts(), programDirectory_, [this] { return Texts(); }}, *this);
  } catch (...) {
    feed_.Flush();  // the lines listed so far stay
    throw;
  }
  feed_.Flush();
  if (plan.stop == Plan::Stop::kTooDeep) {
    app_.ShowMessage(std::string(common::texts::kBufferOverflow));
    app_.Terminate(1);
  }
}

common::PlannerTexts ParcelorWindow::Texts() const {
  return {sourceFolderEdit.Text(), indexFolderEdit.Text(), fileLimitEdit.Text(),
          sizeLimitEdit.Text()};
}

void ParcelorWindow::ShowTexts(const common::PlannerTexts& texts) {
  sourceFolderEdit.SetText(texts.sourceFolder);
  indexFolderEdit.SetText(texts.indexFolder);
  fileLimitEdit.SetText(texts.fileLimit);
  sizeLimitEdit.SetText(texts.sizeLimit);
}

void ParcelorWindow::ClearList() {
  feed_.Clear();
}

void ParcelorWindow::ListLine(const std::string& line) {
  feed_.Add(line);
}

void ParcelorWindow::KeepResponsive() {
  feed_.KeepResponsive();
}

}  // namespace planner
