#include "merger/FuselorWindow.h"

#include "merger/FuselorLayout.h"
#include "merger/WriteMergeBatch.h"
#include "ui/UnattendedStart.h"

namespace merger {

FuselorWindow::FuselorWindow(ui::Application& app, platform::FileSystem& fs,
                             platform::System& system)
    : form_(app.CreateForm(FuselorLayout())),
      folderList(form_->List("folderList")),
      runButton(form_->Find("runButton")),
      indexFolderEdit(form_->Find("indexFolderEdit")),
      app_(app),
      fs_(fs),
      record_(common::ReadRunRecord(fs, system.ProgramDirectory())) {
  indexFolderEdit.SetText(record_.indexFolder);
  form_->OnClick("runButton", [this] { Run(); });
  // One argument or more: the first is the index folder, and the script is written unattended.
  ui::OnFirstActivation(*form_, [this, args = system.Arguments()] {
    if (args.empty()) return;
    indexFolderEdit.SetText(args[0]);
    app_.ProcessMessages();
    ui::RunUnattended(app_, *form_, [this] { Run(); });
  });
}

void FuselorWindow::Run() {
  WriteMergeBatch(fs_, indexFolderEdit.Text(), record_, *this);
}

void FuselorWindow::ListLine(const std::string& line) {
  folderList.Add(line);
}

}  // namespace merger
