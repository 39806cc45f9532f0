/*
 * Describes the planner window as plain data, its frame, font and a table of controls, and returns
 * it by value without creating any control.
 */
#include "planner/ParcelorLayout.h"

#include "common/Texts.h"

namespace planner {

// Positions are fixed numbers that depend on each other. The list ends at 96 + 477 = 573, 4 pixels
// above the status line at 577, and the folder fields end at 256 + 593 = 849, 8 pixels before
// their buttons at 857. Moving one row means adjusting its neighbours. Tab positions run from 0 to
// 8 without a gap, and -1 marks the labels and the status line, which take no part.
ui::FormDesc ParcelorLayout() {
  using K = ui::ControlKind;
  namespace t = common::texts;
  ui::FormDesc form;
  form.caption = std::string(t::kParcelorCaption);
  form.left = 194;
  form.top = 148;
  form.width = 1084;
  form.height = 640;
  form.fontName = std::string(t::kFormFont);
  form.fontHeight = 12;
  // Each folder field has its picker button after it, in place and in tab order; the list gave
  // the status line room below it.
  form.controls = {
      {"runButton", K::kButton, 16, 16, 75, 25, std::string(t::kCreateButton), 0, 0},
      {"planList", K::kListBox, 8, 96, 1049, 477, "", 1, 12},
      {"sourceFolderEdit", K::kEdit, 256, 16, 593, 20, "", 2, 0},
      {"sourceFolderLabel", K::kLabel, 104, 16, 138, 12, std::string(t::kTargetSourceFolder), -1,
       0},
      {"indexFolderLabel", K::kLabel, 104, 40, 141, 12, std::string(t::kIndexFolder), -1, 0},
      {"indexFolderEdit", K::kEdit, 256, 40, 593, 20, "", 4, 0},
      {"fileLimitLabel", K::kLabel, 104, 64, 87, 12, std::string(t::kLimitFileCount), -1, 0},
      {"fileLimitEdit", K::kEdit, 208, 64, 121, 20, "", 6, 0},
      {"sizeLimitLabel", K::kLabel, 384, 64, 161, 12, std::string(t::kLimitFolderSizeLabel), -1, 0},
      {"sizeLimitEdit", K::kEdit, 560, 64, 121, 20, "", 7, 0},
      {"sourceFolderBrowse", K::kButton, 857, 16, 75, 20, std::string(t::kBrowseButton), 3, 0},
      {"indexFolderBrowse", K::kButton, 857, 40, 75, 20, std::string(t::kBrowseButton), 5, 0},
      {"statusLine", K::kStatus, 8, 577, 1049, 14, "", -1, 0},
      {"packCheck", K::kCheckBox, 704, 64, 200, 20, std::string(t::kPackCheckBox), 8, 0},
  };
  return form;
}

}  // namespace planner
