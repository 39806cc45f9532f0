/*
 * Puts a window in front of a planning run. The constructor fills the edits; a click or an
 * unattended start then reaches Run, which reads them back and calls RunPlanner with the window
 * itself as observer. During that call control returns through the observer methods, which pass
 * list lines to the feed and folder progress to the status line.
 */
#include "planner/ParcelorWindow.h"

#include <array>

#include "common/Texts.h"
#include "planner/ParcelorLayout.h"
#include "planner/RunPlanner.h"
#include "ui/FolderField.h"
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
      sourceFolderBrowse(form_->Find("sourceFolderBrowse")),
      indexFolderBrowse(form_->Find("indexFolderBrowse")),
      statusLine(form_->Find("statusLine")),
      packCheck(form_->Find("packCheck")),
      app_(app),
      fs_(fs),
      programDirectory_(system.ProgramDirectory()),
      shownList_(planList, app.Unattended()),
      feed_(app, shownList_),
      walkStatus_(statusLine) {
  ShowTexts(common::ReadPlannerTexts(fs_, programDirectory_));
  const auto args = system.Arguments();
  const bool unattended = args.size() >= kUnattendedArguments;
  // The arguments replace all five stored values: with just four, the pack box ends unchecked even
  // if the stored texts had it checked.
  if (unattended)
    ShowTexts({args[0], args[1], args[2], args[3],
               args.size() > kUnattendedArguments && args[kUnattendedArguments] == kPackArgument});
  app_.ProcessMessages();

  form_->OnClick("runButton", [this] { OnRunClick(); });
  form_->OnClick("sourceFolderBrowse", [this] {
    ui::BrowseForFolder(app_, sourceFolderEdit, common::texts::kTargetSourceFolder);
  });
  form_->OnClick("indexFolderBrowse", [this] {
    ui::BrowseForFolder(app_, indexFolderEdit, common::texts::kIndexFolder);
  });
  ui::OnFirstActivation(*form_, [this, unattended] {
    // Run, not OnRunClick, so that no finished message waits for a user.
    if (unattended) ui::RunUnattended(app_, *form_, [this] { Run(); });
  });
}

void ParcelorWindow::OnRunClick() {
  // The walk lets messages through; a second click must not start a run inside the first, nor a
  // folder picker hold the walk up.
  struct Disable {
    std::array<ui::Control*, 4> buttons;
    // Runs also when Run throws, so a failed run leaves the buttons usable.
    ~Disable() {
      for (ui::Control* button : buttons) button->SetEnabled(true);
    }
  } disable{{&runButton, &sourceFolderBrowse, &indexFolderBrowse, &packCheck}};
  for (ui::Control* button : disable.buttons) button->SetEnabled(false);
  Run();
  app_.ShowMessage(std::string(common::texts::kFinished));
}

void ParcelorWindow::Run() {
  Plan plan;
  try {
    // The first Texts() fixes the folders and limits of this run. The edits stay enabled, so a
    // change made during the walk reaches the run record through the callback, but not the plan.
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
  // Skipped when the run throws: the status line then keeps what it last showed.
  walkStatus_.Finish(plan.totalFiles);
}

common::PlannerTexts ParcelorWindow::Texts() const {
  return {sourceFolderEdit.Text(), indexFolderEdit.Text(), fileLimitEdit.Text(),
          sizeLimitEdit.Text(), packCheck.Checked()};
}

void ParcelorWindow::ShowTexts(const common::PlannerTexts& texts) {
  sourceFolderEdit.SetText(texts.sourceFolder);
  indexFolderEdit.SetText(texts.indexFolder);
  fileLimitEdit.SetText(texts.fileLimit);
  sizeLimitEdit.SetText(texts.sizeLimit);
  packCheck.SetChecked(texts.pack);
}

// RunPlanner calls this after its refusals and before its first list line, so a refused run leaves
// the previous list and status standing.
void ParcelorWindow::ClearList() {
  feed_.Clear();
  walkStatus_.Start();
}

void ParcelorWindow::ListLine(const std::string& line) {
  feed_.Add(line);
}

void ParcelorWindow::KeepResponsive() {
  feed_.KeepResponsive();
}

void ParcelorWindow::Walking(const common::WalkProgress& progress) {
  walkStatus_.Walking(progress);
}

}  // namespace planner
