/*
 * Both ways of starting, a click or a start with arguments, end in Run, which hands the folder in
 * the edit and the run record to WriteMergeBatch. The window passes itself as observer, so lines
 * reported during that call reach the folder list through ListLine. The record is read once in the
 * constructor, so a planning run made while the window exists does not change it.
 */
#include "merger/FuselorWindow.h"

#include "common/Settings.h"
#include "common/Texts.h"
#include "merger/FuselorLayout.h"
#include "merger/WriteMergeBatch.h"
#include "ui/FolderField.h"
#include "ui/UnattendedStart.h"

namespace merger {

// The initialisers rely on the order of declaration in the class: form_ comes before the controls
// looked up in it, and programDirectory_ before the record read from it.
FuselorWindow::FuselorWindow(ui::Application& app, platform::FileSystem& fs,
                             platform::System& system)
    : form_(app.CreateForm(FuselorLayout())),
      folderList(form_->List("folderList")),
      runButton(form_->Find("runButton")),
      indexFolderEdit(form_->Find("indexFolderEdit")),
      indexFolderBrowse(form_->Find("indexFolderBrowse")),
      app_(app),
      fs_(fs),
      programDirectory_(system.ProgramDirectory()),
      record_(common::ReadRunRecord(fs, programDirectory_)),
      shownList_(folderList, app.Unattended()) {
  indexFolderEdit.SetText(record_.indexFolder);
  form_->OnClick("runButton", [this] { OnRunClick(); });
  form_->OnClick("indexFolderBrowse", [this] {
    ui::BrowseForFolder(app_, indexFolderEdit, common::texts::kIndexFolder);
  });
  // The arguments are captured by value because the window keeps no reference to system.
  ui::OnFirstActivation(*form_, [this, args = system.Arguments()] {
    if (args.size() < kUnattendedArguments) return;
    indexFolderEdit.SetText(args[0]);
    app_.ProcessMessages();
    // A script without a source folder would end in an index run over nothing: a caller gets
    // a failure instead.
    if (RefuseWithoutRecord()) app_.Terminate(1);
    ui::RunUnattended(app_, *form_, [this] { Run(); });
  });
}

void FuselorWindow::OnRunClick() {
  if (RefuseWithoutRecord()) return;
  const common::MergePlan plan = Run();
  std::string message(common::texts::kFinished);
  // A set is searched otherwise than one index: the user hears of it where the run ends.
  if (!plan.parts.empty())
    message +=
        "\r\n" + std::string(common::texts::kSetWillForm) + std::to_string(plan.parts.size());
  app_.ShowMessage(message);
}

bool FuselorWindow::RefuseWithoutRecord() {
  if (!record_.sourceFolder.empty()) return false;
  app_.ShowMessage(std::string(common::texts::kNoRunRecord) + "\r\n" +
                   common::SettingsPath(programDirectory_));
  return true;
}

// The edit is read at each call, so the folder last typed or picked counts.
common::MergePlan FuselorWindow::Run() {
  return WriteMergeBatch(fs_, indexFolderEdit.Text(), record_, *this);
}

void FuselorWindow::ListLine(const std::string& line) {
  shownList_.Add(line);
}

}  // namespace merger
