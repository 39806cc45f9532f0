#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/Ui.h"

namespace merger {

// The merge window: the index folder, the button and the list, and the merge script behind
// them. The group count and the target source folder come from the last planning run.
class TForm1 {
 public:
  TForm1(ui::Application& app, platform::FileSystem& fs, platform::System& system);

  ui::Form& form() { return *form_; }

 private:
  std::unique_ptr<ui::Form> form_;

 public:
  ui::ListBox& ListBox1;
  ui::Control& Button1;
  ui::Control& edestfolder;
  ui::Control& Label1;

  void FormCreate();
  void Button1Click();
  void FormActivate();

  // Writes cm.bat into the index folder: the merge rounds, the final copy and the last index
  // run. Lists the folder's sub-folders first.
  void WriteMergeBatch(const std::string& indexFolderText);

  // Adds a line for every direct sub-folder of `folder` (ending in a backslash) to ListBox1.
  void ListSubFolders(const std::string& folder);

  std::int32_t foldernum = 0;
  std::string targetfolder;
  std::string programdirectory;

 private:
  ui::Application& app_;
  platform::FileSystem& fs_;
  platform::System& system_;
  bool activated_ = false;
};

}  // namespace merger
