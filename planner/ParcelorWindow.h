#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/RunObserver.h"
#include "common/RunRecord.h"
#include "planner/ParcelorWalkStatus.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/EchoedList.h"
#include "ui/ListFeed.h"
#include "ui/Ui.h"

namespace planner {

// The planner window: the four texts of a plan, with a folder picker beside each folder, the
// button, the list and the walk's status line. It hands the texts to the planning run and shows
// what the run reports.
class ParcelorWindow : private common::RunObserver {
 public:
  ParcelorWindow(ui::Application& app, platform::FileSystem& fs, platform::System& system);

  // Four arguments or more run the plan without a user; fewer are ignored. A fifth "--pack" packs
  // the groups to the limits.
  static constexpr std::size_t kUnattendedArguments = 4;
  static constexpr std::string_view kPackArgument = "--pack";
  // Beside the program: what failed in a run without a user.
  static constexpr std::string_view kFailureLog = "Parcelor-error.log";

  ui::Form& form() { return *form_; }

 private:
  std::unique_ptr<ui::Form> form_;

 public:
  ui::Control& runButton;
  ui::ListBox& planList;
  ui::Control& sourceFolderEdit;
  ui::Control& indexFolderEdit;
  ui::Control& fileLimitEdit;
  ui::Control& sizeLimitEdit;
  ui::Control& sourceFolderBrowse;
  ui::Control& indexFolderBrowse;
  ui::Control& statusLine;
  ui::Control& packCheck;

 private:
  void OnRunClick();
  // The planning run from the texts as they stand; a walk that stops ends the program.
  void Run();
  common::PlannerTexts Texts() const;
  void ShowTexts(const common::PlannerTexts& texts);

  void ClearList() override;
  void ListLine(const std::string& line) override;
  void KeepResponsive() override;
  void Walking(const common::WalkProgress& progress) override;

  ui::Application& app_;
  platform::FileSystem& fs_;
  const std::string programDirectory_;
  ui::EchoedList shownList_;  // the plan list, and standard output without a user
  ui::ListFeed feed_;
  WalkStatus walkStatus_;
};

}  // namespace planner
