#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/MergeScript.h"
#include "common/RunObserver.h"
#include "common/RunRecord.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/EchoedList.h"
#include "ui/Ui.h"

namespace merger {

// The merge window: the index folder with its folder picker, the button and the list. The group
// count and the source folder come from the record of the last planning run, read once when the
// window is made; without one (no source folder recorded) nothing is written and the user is
// told to plan first.
class FuselorWindow : private common::RunObserver {
 public:
  FuselorWindow(ui::Application& app, platform::FileSystem& fs, platform::System& system);

  // One argument or more: the first is the index folder, and the script is written without a
  // user.
  static constexpr std::size_t kUnattendedArguments = 1;
  // Beside the program: what failed in a run without a user.
  static constexpr std::string_view kFailureLog = "Fuselor-error.log";

  ui::Form& form() { return *form_; }
  const common::RunRecord& record() const { return record_; }

 private:
  std::unique_ptr<ui::Form> form_;

 public:
  ui::ListBox& folderList;
  ui::Control& runButton;
  ui::Control& indexFolderEdit;
  ui::Control& indexFolderBrowse;

 private:
  void OnRunClick();
  // Without a run record: says to plan first, and writes nothing.
  bool RefuseWithoutRecord();
  // cm.bat for the folder in the edit, as it stands; the plan it wrote.
  common::MergePlan Run();
  void ListLine(const std::string& line) override;

  ui::Application& app_;
  platform::FileSystem& fs_;
  const std::string programDirectory_;
  const common::RunRecord record_;
  ui::EchoedList shownList_;  // the folder list, and standard output without a user
};

}  // namespace merger
