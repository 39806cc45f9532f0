#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "planner/WalkState.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/Ui.h"

namespace planner {

// The planner window: four inputs, the button and the list, and the planning run behind them.
class TForm1 {
 public:
  TForm1(ui::Application& app, platform::FileSystem& fs, platform::System& system);

  ui::Form& form() { return *form_; }

 private:
  std::unique_ptr<ui::Form> form_;

 public:
  ui::Control& Button1;
  ui::ListBox& ListBox1;
  ui::Control& esrcfolder;
  ui::Control& Label1;
  ui::Control& Label2;
  ui::Control& edestfolder;
  ui::Control& Label3;
  ui::Control& elimitfilenum;
  ui::Control& Label4;
  ui::Control& elimitfilesiz;

  void Button1Click();
  void FormActivate();
  void FormCreate();

  // The planning run: walks the source folder and writes ci.bat into the index folder.
  void RunPlanner(const std::string& srcText, const std::string& destText,
                  const std::string& limitFileNumText, const std::string& limitFileSizText);

  // Walks `path` (ending in a backslash), adding its files to the caller's counters.
  void WalkFolder(const std::string& path, std::int32_t& filenum, std::int64_t& filesiz,
                  std::int32_t& level);

  // The batch writer: lists every plan entry with its class and writes the three script lines
  // of every group entry. Returns the number of groups.
  std::int32_t WriteIndexBatch(platform::OutputFile& script);

  // Stores the window's four texts and the run record in the settings file.
  void WriteRunRecord(std::int32_t groupnum, const std::string& source);

  std::int32_t totalfilenum = 0;
  std::int32_t limitfilenum = 0;
  std::int32_t limitfilesiz = 0;
  std::string destfolder;
  std::string programdirectory;
  WalkState walk;

 private:
  void FlushScan(std::int32_t subfolderLevel);
  void Mark(const std::string& subfolderPath, std::int32_t subfolderLevel,
            std::int32_t subfolderFiles, std::int64_t subfolderBytes, std::int32_t filenum,
            std::int32_t level);
  void SiblingTest();
  void AppendPlan(const std::string& path);

  ui::Application& app_;
  platform::FileSystem& fs_;
  platform::System& system_;
  bool activated_ = false;
};

}  // namespace planner
