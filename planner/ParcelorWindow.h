#pragma once

#include <memory>
#include <string>

#include "common/RunObserver.h"
#include "common/RunRecord.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/ListFeed.h"
#include "ui/Ui.h"

namespace planner {

// The planner window: the four texts of a plan, the button and the list. It hands the texts to
// the planning run and shows what the run reports.
class ParcelorWindow : private common::RunObserver {
 public:
  ParcelorWindow(ui::Application& app, platform::FileSystem& fs, platform::System& system);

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

 private:
  void OnRunClick();
  // The planning run from the texts as they stand; a walk that stops ends the program.
  void Run();
  common::PlannerTexts Texts() const;
  void ShowTexts(const common::PlannerTexts& texts);

  void ClearList() override;
  void ListLine(const std::string& line) override;
  void KeepResponsive() override;

  ui::Application& app_;
  platform::FileSystem& fs_;
  const std::string programDirectory_;
  ui::ListFeed feed_;
};

}  // namespace planner
